#include "TestChecks.h"

#include <gtest/gtest.h>

#include <wx/debug.h>
#include <wx/init.h>
#include <wx/log.h>

#include <mutex>

namespace {
std::mutex sMutex;
std::vector<std::string> sLines;
std::vector<std::string> sChecks;

class LineLog final : public wxLog
{
protected:
    void DoLogTextAtLevel(wxLogLevel, const wxString& msg) override
    {
        std::lock_guard lock(sMutex);
        sLines.push_back(msg.ToStdString());
    }
};

void RecordCheck(const wxString&, int, const wxString&, const wxString& cond, const wxString&)
{
    std::lock_guard lock(sMutex);
    sChecks.push_back(cond.ToStdString());
}

class WaveTestEnvironment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        ASSERT_TRUE(wxInitialize());
        wxSetAssertHandler(&RecordCheck);
    }
    void TearDown() override { wxUninitialize(); }
};

const auto* const registered = ::testing::AddGlobalTestEnvironment(new WaveTestEnvironment);

wxLog* sPrevious = nullptr;
} // namespace

LogCapture::LogCapture()
{
    {
        std::lock_guard lock(sMutex);
        sLines.clear();
    }
    sPrevious = wxLog::SetActiveTarget(new LineLog);
    wxLog::SetLogLevel(wxLOG_Max);
}

LogCapture::~LogCapture()
{
    delete wxLog::SetActiveTarget(sPrevious);
}

const std::vector<std::string>& LogCapture::Lines() const
{
    wxLog::FlushActive();
    return sLines;
}

size_t LogCapture::Count(const std::string& fragment) const
{
    size_t count = 0;
    for (const auto& line : Lines())
        if (line.find(fragment) != std::string::npos)
            ++count;
    return count;
}

const std::vector<std::string>& DebugChecks()
{
    return sChecks;
}

void ClearDebugChecks()
{
    std::lock_guard lock(sMutex);
    sChecks.clear();
}
