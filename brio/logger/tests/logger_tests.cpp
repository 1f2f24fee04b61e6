#include <gtest/gtest.h>

#include <clocale>

#include <QString>
#include <QDebug>

#include "brio/logger/log.h"
#include "logcapture.h"

using namespace brio::logger;

namespace {
int evaluated = 0;
int touch()
{
    ++evaluated;
    return evaluated;
}

struct Loader
{
    void load() { LOGW() << "from a method"; }
};
} // namespace

TEST(Log_Statements, StreamsTextWithTags)
{
    LogCapture capture("${type}|${tag}|${message}");

    LOGI() << "hello " << 42 << ' ' << 1.5 << ' ' << std::string("std");
    LOGE_T("Custom") << "explicit";
    Loader().load();
    LOGI() << QString("say \"hi\"") << "after";
    LOGD() << "not built at Normal";

    EXPECT_EQ(capture.content(),
        "INFO|Log_Statements_StreamsTextWithTags_Test::TestBody|hello 42 1.5 std\n"
        "ERROR|Custom|explicit\n"
        "WARN|Loader::load|from a method\n"
        "INFO|Log_Statements_StreamsTextWithTags_Test::TestBody|\"say \\\"hi\\\"\" after\n");
}

namespace {
struct Point
{
    int x = 0;
    int y = 0;
};
std::ostream& operator<<(std::ostream& s, const Point& p)
{
    return s << "(" << p.x << ", " << p.y << ")";
}
enum Mode { ModeA = 3 };
} // namespace

TEST(Log_Statements, ValuesAreWrittenAsAStandardStreamWritesThem)
{
    // A decimal-comma process locale (as a Qt application sets from the environment) must not
    // change how numbers are written.
    const std::string previous = setlocale(LC_ALL, nullptr);
    const bool german = setlocale(LC_ALL, "de_DE.UTF-8") != nullptr;

    LogCapture capture("${message}");
    const char* none = nullptr;
    const std::string_view view = "view";
    LOGI() << short(-3) << ' ' << (unsigned short)(7) << ' ' << -12 << ' ' << 4000000000u << ' ' << -5L << ' '
           << 18446744073709551615ull << ' ' << -9223372036854775807LL;
    LOGI() << 1.5 << ' ' << 0.1 << ' ' << 1e-7 << ' ' << 123456789.0 << ' ' << 2.5f << ' ' << 100.0;
    LOGI() << true << false << 'c' << none << view << std::string("s");
    LOGI() << Point { 1, 2 } << ' ' << ModeA << ' ' << static_cast<signed char>('z');

    setlocale(LC_ALL, previous.c_str());
    EXPECT_EQ(capture.content(),
        "-3 7 -12 4000000000 -5 18446744073709551615 -9223372036854775807\n"
        "1.5 0.1 1e-07 1.23457e+08 2.5 100\n"
        "10cviews\n"
        "(1, 2) 3 z\n");
    if (!german) {
        GTEST_SKIP() << "de_DE.UTF-8 locale not installed; checked in the C locale only";
    }
}

namespace {
// A value whose text is made by code that logs on its own.
struct Chatty
{
    int n = 0;
};
std::ostream& operator<<(std::ostream& s, const Chatty& c)
{
    LOGI() << "inner " << c.n;
    return s << "chatty " << c.n;
}
} // namespace

TEST(Log_Statements, StatementInsideAStatement)
{
    LogCapture capture("${message}");

    LOGI() << "outer " << Chatty { 1 } << " and " << Chatty { 2 };
    LOGI() << std::string(10000, 'x');
    LOGI() << "after";

    EXPECT_EQ(
        capture.content(), "inner 1\ninner 2\nouter chatty 1 and chatty 2\n" + std::string(10000, 'x') + "\nafter\n");
}

TEST(Log_Statements, PrintfFormAndItsLimit)
{
    LogCapture capture("${message}");

    LOGI_F("%zu blocks, %d%%", size_t(12), 50);
    const std::string longText(5000, 'x');
    LOGI_F("%s", longText.c_str());

    const std::string content = capture.content();
    EXPECT_EQ(content, "12 blocks, 50%\n" + std::string(2047, 'x') + "\n");
}

TEST(Log_Statements, LevelDecidesWhatIsBuilt)
{
    LogCapture capture("${type}");
    Logger* logger = loggerInstance();

    struct Case
    {
        Level level;
        std::vector<Type> types;
        std::string written;
        int evaluations;
    };
    const std::vector<Case> cases = {
        { Off, { TypeError, TypeWarn, TypeInfo, TypeDebug }, "", 0 },
        { Normal, { TypeError }, "ERROR\nWARN\nINFO\n", 3 },
        { Debug, { TypeError }, "ERROR\n", 4 },
        { Debug, { TypeError, TypeWarn, TypeInfo, TypeDebug }, "ERROR\nWARN\nINFO\nDEBUG\n", 4 },
        { Full, {}, "ERROR\nWARN\nINFO\nDEBUG\n", 4 },
    };
    std::string before;
    for (const Case& c : cases) {
        logger->setLevel(c.level);
        logger->setTypes(c.types);
        evaluated = 0;

        LOGE() << touch();
        LOGW() << touch();
        LOGI() << touch();
        LOGD() << touch();

        const std::string all = capture.content();
        EXPECT_EQ(all.substr(before.size()), c.written) << "level " << c.level;
        EXPECT_EQ(evaluated, c.evaluations) << "level " << c.level;
        before = all;
    }
}

TEST(Log_Statements, KeepsTheElseOfAnUnbracedIf)
{
    LogCapture capture("${message}");
    bool elseTaken = false;
    for (bool cond : { true, false }) {
        if (cond)
            LOGI() << "then";
        else
            elseTaken = true;
    }
    EXPECT_TRUE(elseTaken);
    EXPECT_EQ(capture.content(), "then\n");
}

TEST(Log_Logger, TypeListEdits)
{
    Logger logger;
    logger.setTypes({ TypeError, TypeWarn, TypeError });
    logger.setType(TypeInfo, true);
    logger.setType(TypeInfo, true);
    EXPECT_EQ(logger.types(), (std::vector<Type> { TypeError, TypeWarn, TypeError, TypeInfo }));

    // Types compare by text, and disabling removes every equal entry.
    const std::string error = "ERROR";
    logger.setType(error, false);
    EXPECT_EQ(logger.types(), (std::vector<Type> { TypeWarn, TypeInfo }));
}

TEST(Log_Logger, DestinationsInOrderAndOwnership)
{
    struct Probe : LogDest
    {
        Probe(std::string id, std::string* trace, bool* destroyed)
            : LogDest(LogLayout("${message}"))
            , id(std::move(id))
            , trace(trace)
            , destroyed(destroyed)
        { }
        ~Probe() override { *destroyed = true; }
        std::string name() const override { return "Probe"; }
        void write(const LogMsg& msg) override { *trace += id + ":" + m_layout.output(msg) + ";"; }
        std::string id;
        std::string* trace;
        bool* destroyed;
    };

    std::string trace;
    bool firstGone = false;
    bool secondGone = false;
    bool removedGone = false;
    auto* removed = new Probe("r", &trace, &removedGone);
    {
        Logger logger;
        logger.addDest(new Probe("1", &trace, &firstGone));
        logger.addDest(removed);
        logger.addDest(new Probe("2", &trace, &secondGone));

        LogMsg msg(TypeInfo, "t", LogColor::None);
        msg.message = "a";
        logger.write(msg);
        logger.removeDest(removed);
        msg.message = "b";
        logger.write(msg);

        EXPECT_EQ(logger.dests().size(), 2u);
    }
    EXPECT_EQ(trace, "1:a;r:a;2:a;1:b;2:b;");
    EXPECT_TRUE(firstGone);
    EXPECT_TRUE(secondGone);
    EXPECT_FALSE(removedGone);

    // The removed destination belongs to the caller and is still usable.
    LogMsg msg(TypeInfo, "t", LogColor::None);
    msg.message = "c";
    removed->write(msg);
    EXPECT_EQ(trace, "1:a;r:a;2:a;1:b;2:b;r:c;");
    delete removed;
    EXPECT_TRUE(removedGone);

    // The local logger restored Qt's default handler when it went; give it back to the real one.
    loggerInstance()->setCatchQtMessages(true);
}

TEST(Log_Logger, DefaultSetup)
{
    Logger* logger = loggerInstance();
    logger->setupDefault();
    ASSERT_EQ(logger->dests().size(), 1u);
    EXPECT_EQ(logger->dests().front()->name(), "ConsoleLogDest");
    EXPECT_EQ(
        logger->dests().front()->layout().format(), "${time} | ${type|5} | ${thread|15} | ${tag|15} | ${message}");
    EXPECT_EQ(logger->level(), Normal);
    EXPECT_EQ(logger->types(), (std::vector<Type> { TypeError, TypeWarn, TypeInfo, TypeDebug }));
}

TEST(Log_Qt, MessagesAreRoutedWithTheirTypes)
{
    LogCapture capture("${type}|${tag}|${message}");
    Logger* logger = loggerInstance();

    // A Qt warning is not a logging statement: it still arrives at level Off.
    logger->setLevel(Off);
    qWarning("careful %d", 1);
    logger->setLevel(Normal);
    qCritical() << "broken";
    qInfo() << "note";
    qDebug() << "hidden at Normal";
    logger->setLevel(Debug);
    qDebug() << "shown at Debug";

    const std::string content = capture.content();
    std::vector<std::string> lines;
    std::istringstream in(content);
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    ASSERT_EQ(lines.size(), 4u) << content;
    // The tag is the function Qt reports, or "Qt" when its context carries none.
    const std::string tag = lines[0].substr(5, lines[0].rfind('|') - 5);
    EXPECT_TRUE(tag == "Qt" || tag == "Log_Qt_MessagesAreRoutedWithTheirTypes_Test::TestBody") << tag;
    EXPECT_EQ(lines[0], "WARN|" + tag + "|careful 1");
    EXPECT_EQ(lines[1], "ERROR|" + tag + "|broken");
    EXPECT_EQ(lines[2], "INFO|" + tag + "|note");
    EXPECT_EQ(lines[3], "DEBUG|" + tag + "|shown at Debug");
}

TEST(Log_Qt, HandlerTagsAndColours)
{
    struct ColourDest : LogDest
    {
        ColourDest()
            : LogDest(LogLayout("${type}|${tag}|${message}"))
        { }
        std::string name() const override { return "ColourDest"; }
        void write(const LogMsg& msg) override
        {
            lines.push_back(m_layout.output(msg) + "|" + std::to_string(static_cast<int>(msg.color)));
        }
        std::vector<std::string> lines;
    };

    Logger* logger = loggerInstance();
    logger->clearDests();
    auto* dest = new ColourDest();
    logger->addDest(dest);

    QMessageLogContext none;
    QMessageLogContext withFunction("file.cpp", 3, "void loom::Engine::start(int)", "category");
    Logger::qtMessageHandler(QtWarningMsg, none, "w");
    Logger::qtMessageHandler(QtCriticalMsg, withFunction, "c");
    Logger::qtMessageHandler(QtFatalMsg, none, "f");
    Logger::qtMessageHandler(QtInfoMsg, none, "i");
    Logger::qtMessageHandler(QtDebugMsg, none, "dropped at Normal");

    EXPECT_EQ(dest->lines,
        (std::vector<std::string> { "WARN|Qt|w|4", "ERROR|Engine::start|c|2", "ERROR|Qt|f|2", "INFO|Qt|i|3" }));
    logger->setupDefault();
}

TEST(Log_Checks, FailedCheckLines)
{
    LogCapture capture("${type}|${tag}|${message}");
    const std::string file = __FILE__;

    int value = 1;
    bool branchTaken = false;
    const int checkLine = __LINE__ + 1;
    IF_ASSERT_FAILED(value > 1)
    {
        branchTaken = true;
    }
    EXPECT_TRUE(branchTaken);

    bool passedBranch = false;
    IF_ASSERT_FAILED(value == 1)
    {
        passedBranch = true;
    }
    EXPECT_FALSE(passedBranch);

    const int assertLine = __LINE__ + 1;
    ASSERT_X(value < 0);
    ASSERT_X(value > 0);

    const int unreachableLine = __LINE__ + 1;
    UNREACHABLE;

    const std::string tag = "Log_Checks_FailedCheckLines_Test::TestBody";
    EXPECT_EQ(capture.content(),
        "ERROR|" + tag + "|ASSERT FAILED:    value > 1    " + file + ":" + std::to_string(checkLine) + "\n" + "ERROR|"
            + tag + "|ASSERT FAILED:    value < 0    " + file + ":" + std::to_string(assertLine) + "\n" + "ERROR|" + tag
            + "|\"UNREACHABLE    " + file + ":" + std::to_string(unreachableLine) + "\n" + "ERROR|" + tag
            + "|ASSERT FAILED:    UNREACHABLE was reached    " + file + ":" + std::to_string(unreachableLine) + "\n");
}

TEST(Log_DateTime, NowIsLocalTime)
{
    const DateTime dt = DateTime::now();
    const time_t secs = time(nullptr);
    std::tm tm {};
    localtime_r(&secs, &tm);

    EXPECT_EQ(dt.date.year, tm.tm_year + 1900);
    EXPECT_EQ(dt.date.month, tm.tm_mon + 1);
    EXPECT_GE(dt.time.msec, 0);
    EXPECT_LE(dt.time.msec, 999);
    EXPECT_GE(dt.time.hour, 0);
    EXPECT_LE(dt.time.hour, 23);
}
