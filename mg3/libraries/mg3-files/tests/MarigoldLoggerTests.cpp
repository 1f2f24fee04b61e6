#include <gtest/gtest.h>

#include <fstream>
#include <thread>
#include <vector>

#include <wx/log.h>
#include <wx/tokenzr.h>

#include "IniSettings.h"
#include "MarigoldLogger.h"
#include "WxPrinters.h"

namespace {
// Stands where the host's forwarder stands: the target active before the sink took over.
class ForwardingTarget final : public wxLog
{
public:
    ~ForwardingTarget() override { destroyed = true; }
    std::vector<wxString> messages;
    static inline bool destroyed = false;

protected:
    void DoLogRecord(wxLogLevel, const wxString& message, const wxLogRecordInfo&) override
    {
        messages.push_back(message);
    }
};

ForwardingTarget* gForwarder = nullptr;

MarigoldLogger& Sink()
{
    static MarigoldLogger* sink = [] {
        gForwarder = new ForwardingTarget;
        delete wxLog::SetActiveTarget(gForwarder);
        return MarigoldLogger::Instance();
    }();
    return *sink;
}

class MarigoldLoggerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Sink().ClearBuffer();
        Sink().SetFlushListener({});
        gForwarder->messages.clear();
    }
};

} // namespace

TEST_F(MarigoldLoggerTest, RecordsFollowAHeaderAndReachThePreviousTarget)
{
    Sink().ClearBuffer();
    const wxString cleared = Sink().RecentLines(0);
    const auto lines = wxStringTokenize(cleared, "\n");
    ASSERT_EQ(lines.size(), 2u) << cleared;
    EXPECT_TRUE(lines[0].EndsWith(": Marigold " MG_VERSION_STRING)) << lines[0];
    EXPECT_EQ(lines[1], "Log Cleared.");

    wxLogMessage("hello %d", 42);
    EXPECT_TRUE(Sink().RecentLines(1).EndsWith("hello 42\n")) << Sink().RecentLines(1);
    EXPECT_EQ(gForwarder->messages, (std::vector<wxString> { "hello 42" }))
        << "engine records still reach the host's forwarder";
    EXPECT_FALSE(ForwardingTarget::destroyed);
    EXPECT_EQ(MarigoldLogger::Instance(), &Sink());
}

TEST_F(MarigoldLoggerTest, RecentLines)
{
    wxLogMessage("one");
    wxLogMessage("two\nthree");
    EXPECT_EQ(wxStringTokenize(Sink().RecentLines(0), "\n").size(), 5u) << "header, cleared, one, two, three";
    EXPECT_EQ(Sink().RecentLines(1), "three\n") << "a record with a line feed counts as two lines";
    EXPECT_TRUE(Sink().RecentLines(2).EndsWith("two\nthree\n"));
    EXPECT_EQ(Sink().RecentLines(-1), "");
    EXPECT_EQ(Sink().RecentLines(100), Sink().RecentLines(0));
}

TEST_F(MarigoldLoggerTest, FlushListenerConfirmsNewText)
{
    int calls = 0;
    bool confirm = false;
    EXPECT_FALSE(Sink().SetFlushListener([&] {
        ++calls;
        return confirm;
    }));
    wxLogMessage("first");
    EXPECT_EQ(calls, 1);
    Sink().Flush();
    EXPECT_EQ(calls, 2) << "an unconfirmed update is offered again";
    confirm = true;
    Sink().Flush();
    EXPECT_EQ(calls, 3);
    Sink().Flush();
    EXPECT_EQ(calls, 3) << "nothing new since the confirmation";
    EXPECT_TRUE(Sink().SetFlushListener({}));
}

TEST_F(MarigoldLoggerTest, SaveBufferWritesUtf8)
{
    testsupport::TempFolder folder;
    wxLogMessage(wxString::FromUTF8("caf\xC3\xA9"));
    ASSERT_TRUE(Sink().SaveBuffer(folder / "log.txt"));
    std::ifstream in(folder / "log.txt", std::ios::binary);
    const std::string saved { std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>() };
    EXPECT_EQ(saved, Sink().RecentLines(0).utf8_string());
    EXPECT_EQ(saved.rfind("caf\xC3\xA9\n"), saved.size() - 6) << "UTF-8 without a byte-order mark";
    EXPECT_FALSE(Sink().SaveBuffer(folder / "missing/log.txt"));
}

TEST_F(MarigoldLoggerTest, ThreadsLogWithoutLosingLines)
{
    constexpr int threads = 4, perThread = 200;
    std::vector<std::thread> workers;
    for (int t = 0; t < threads; ++t)
        workers.emplace_back([t] {
            for (int i = 0; i < perThread; ++i)
                wxLogMessage("thread %d line %d", t, i);
        });
    for (auto& worker : workers)
        worker.join();
    EXPECT_EQ(wxStringTokenize(Sink().RecentLines(0), "\n").size(), 2u + threads * perThread);
}
