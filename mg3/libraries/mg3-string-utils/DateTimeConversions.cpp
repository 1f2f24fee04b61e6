#include "DateTimeConversions.h"

#include "CodeConversions.h"

#include <wx/datetime.h>
#include <wx/strconv.h>

namespace {
void store(const wxDateTime& date, SystemTime* time)
{
    if (time) {
        const auto seconds = static_cast<long long>(date.GetTicks());
        *time = SystemTime(std::chrono::duration_cast<SystemTime::duration>(std::chrono::seconds(seconds)));
    }
}
int number(const std::string& text, size_t position, size_t length)
{
    int value = 0;
    for (size_t i = position; i < position + length; ++i) {
        value = value * 10 + (text[i] - '0');
    }
    return value;
}

bool hasDigitsAt(const std::string& text, size_t position, size_t length)
{
    for (size_t i = position; i < position + length; ++i) {
        if (i >= text.size() || text[i] < '0' || text[i] > '9') {
            return false;
        }
    }
    return true;
}

SystemTime utcFromFields(const std::string& text, const wxDateTime& parsed)
{
    int year, month, day, hour, minute, second;
    if (hasDigitsAt(text, 0, 8) && text.size() > 8 && text[8] == 'T' && hasDigitsAt(text, 9, 6)) {
        year = number(text, 0, 4);
        month = number(text, 4, 2);
        day = number(text, 6, 2);
        hour = number(text, 9, 2);
        minute = number(text, 11, 2);
        second = number(text, 13, 2);
    } else {
        const wxDateTime::Tm fields = parsed.GetTm(wxDateTime::TimeZone(wxDateTime::Local));
        year = fields.year;
        month = int(fields.mon) + 1;
        day = fields.mday;
        hour = fields.hour;
        minute = fields.min;
        second = fields.sec;
    }
    const std::chrono::year_month_day date { std::chrono::year(year), std::chrono::month(unsigned(month)),
        std::chrono::day(unsigned(day)) };
    const auto sinceEpoch = std::chrono::sys_days(date).time_since_epoch() + std::chrono::hours(hour)
        + std::chrono::minutes(minute) + std::chrono::seconds(second);
    return SystemTime(std::chrono::duration_cast<SystemTime::duration>(sinceEpoch));
}
} // namespace

std::string WriteRfc822Time(SystemTime time)
{
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(time.time_since_epoch()).count();
    // -1 is the date type's marker of a failed time query.
    if (seconds == -1) {
        return {};
    }
    const wxDateTime date(static_cast<time_t>(seconds));
    if (!date.IsValid()) {
        return {};
    }
    return Utf8FromWxString(date.Format("%a, %d %b %Y %H:%M:%S %z", wxDateTime::TimeZone(wxDateTime::Local)));
}

bool ReadRfc822Time(const std::string& text, SystemTime* time)
{
    const wxString date(text.c_str(), wxConvLibc);
    wxDateTime parsed;
    wxString::const_iterator end;
    if (!parsed.ParseRfc822Date(date, &end)) {
        return false;
    }
    store(parsed, time);
    return true;
}

bool ReadIso8601Time(const std::string& text, SystemTime* time)
{
    const wxString date(text.c_str(), wxConvLibc);
    wxDateTime parsed;
    wxString::const_iterator end;
    if (!parsed.ParseFormat(date, "%Y%m%dT%H%M%SZ", wxDefaultDateTime, &end)) {
        return false;
    }
    // The parser takes the fields for local time, which moves times in a daylight-saving gap,
    // but the "Z" says they are UTC: count the seconds from the fields of the text itself.
    if (time) {
        *time = utcFromFields(text, parsed);
    }
    return true;
}
