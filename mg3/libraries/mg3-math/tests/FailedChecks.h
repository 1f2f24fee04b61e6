#pragma once

#include <wx/debug.h>
#include <wx/string.h>

#include <string>
#include <vector>

// Collects the engine's failed-check reports while in scope, instead of letting them abort or print.
class FailedChecks
{
public:
    FailedChecks()
        : mPrevious { wxSetAssertHandler(&Record) }
    {
        Reports().clear();
    }
    ~FailedChecks() { wxSetAssertHandler(mPrevious); }

    const std::vector<std::string>& conditions() const { return Reports(); }
    bool empty() const { return Reports().empty(); }

private:
    static std::vector<std::string>& Reports()
    {
        static std::vector<std::string> reports;
        return reports;
    }
    static void Record(const wxString&, int, const wxString&, const wxString& cond, const wxString&)
    {
        Reports().push_back(cond.ToStdString());
    }

    wxAssertHandler_t mPrevious;
};
