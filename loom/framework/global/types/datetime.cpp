#include "datetime.h"

#include <cmath>
#include <ctime>
#include <string_view>

#include "framework/global/types/translation.h"

using namespace loom;

namespace {
struct tm brokenDown(const Date& date, const Time& time)
{
    struct tm t = {};
    t.tm_year = std::max(date.year() - 1900, 0);
    t.tm_mon = std::max(date.month() - 1, 0);
    t.tm_mday = date.day() > 0 ? date.day() : 1;
    t.tm_hour = std::max(time.hour(), 0);
    t.tm_min = std::max(time.minute(), 0);
    t.tm_sec = std::max(time.second(), 0);
    return t;
}

String format(const struct tm& t, const char* pattern)
{
    char buffer[100];
    const size_t length = std::strftime(buffer, sizeof(buffer), pattern, &t);
    return String::fromUtf8(buffer, length);
}

bool localNow(struct tm& out)
{
    const std::time_t now = std::time(nullptr);
    if (!localtime_r(&now, &out)) {
        out = {};
        return false;
    }
    return true;
}

// Reads the fixed ISO layouts into fields; returns how many fields were read before the first mismatch.
// Only ASCII digits and the literal separators count, whatever the locale.
int readFields(std::string_view text, std::string_view layout, int* fields)
{
    size_t pos = 0;
    int count = 0;
    for (size_t i = 0; i < layout.size(); ++i) {
        if (layout[i] != '%') {
            if (pos >= text.size() || text[pos] != layout[i]) {
                return count;
            }
            ++pos;
            continue;
        }
        const char conversion = layout[++i];
        const size_t maxDigits = conversion == 'Y' ? 4 : 2;
        int minValue = 0;
        int maxValue = 9999;
        switch (conversion) {
        case 'm':
            minValue = 1;
            maxValue = 12;
            break;
        case 'd':
            minValue = 1;
            maxValue = 31;
            break;
        case 'H':
            maxValue = 23;
            break;
        case 'M':
            maxValue = 59;
            break;
        case 'S':
            maxValue = 60;
            break;
        default:
            break;
        }
        int value = 0;
        size_t digits = 0;
        while (digits < maxDigits && pos < text.size() && text[pos] >= '0' && text[pos] <= '9') {
            value = value * 10 + (text[pos] - '0');
            ++pos;
            ++digits;
        }
        if (digits == 0 || value < minValue || value > maxValue) {
            return count;
        }
        fields[count++] = value;
    }
    return count;
}
} // namespace

Date Date::currentDate()
{
    return DateTime::currentDateTime().date();
}

int Date::daysTo(const Date& other) const
{
    if (isNull() || other.isNull()) {
        return 0;
    }
    struct tm from = brokenDown(*this, Time());
    struct tm to = brokenDown(other, Time());
    const std::time_t fromTime = std::mktime(&from);
    const std::time_t toTime = std::mktime(&to);
    if (fromTime == static_cast<std::time_t>(-1) || toTime == static_cast<std::time_t>(-1)) {
        return 0;
    }
    return static_cast<int>(std::trunc(static_cast<double>(toTime - fromTime) / 86400.0));
}

String Date::toString(DateFormat fmt) const
{
    switch (fmt) {
    case DateFormat::ISODate:
        return format(brokenDown(*this, Time()), "%Y-%m-%d");
    case DateFormat::LocaleShortFormat:
        return format(brokenDown(*this, Time()), "%x");
    }
    return String();
}

Date Date::fromStringISO(const String& text)
{
    int fields[3] = {};
    if (readFields(text.toStdString(), "%Y-%m-%d", fields) < 3) {
        return Date();
    }
    return Date(fields[0], fields[1], fields[2]);
}

Time Time::currentTime()
{
    return DateTime::currentDateTime().time();
}

String Time::toString(DateFormat fmt) const
{
    switch (fmt) {
    case DateFormat::ISODate:
        return format(brokenDown(Date(), *this), "%H:%M:%S");
    case DateFormat::LocaleShortFormat:
        return format(brokenDown(Date(), *this), "%R");
    }
    return String();
}

Time Time::fromStringISO(const String& text)
{
    int fields[3] = {};
    readFields(text.toStdString(), "%H:%M:%S", fields);
    return Time(fields[0], fields[1], fields[2]);
}

DateTime DateTime::currentDateTime()
{
    struct tm t;
    if (!localNow(t)) {
        return DateTime();
    }
    return DateTime(Date(t.tm_year + 1900, t.tm_mon + 1, t.tm_mday), Time(t.tm_hour, t.tm_min, t.tm_sec));
}

String DateTime::toString(DateFormat fmt) const
{
    switch (fmt) {
    case DateFormat::ISODate:
        return format(brokenDown(m_date, m_time), "%Y-%m-%dT%H:%M:%S");
    case DateFormat::LocaleShortFormat:
        return format(brokenDown(m_date, m_time), "%x %R");
    }
    return String();
}

DateTime DateTime::fromStringISO(const String& text)
{
    int fields[6] = {};
    const int count = readFields(text.toStdString(), "%Y-%m-%dT%H:%M:%S", fields);
    if (count < 3) {
        return DateTime();
    }
    return DateTime(Date(fields[0], fields[1], fields[2]), Time(fields[3], fields[4], fields[5]));
}

String loom::formatRelativeDate(const Date& date)
{
    return formatRelativeDate(date, DateTime::currentDateTime().date());
}

String loom::formatRelativeDate(const Date& date, const Date& today)
{
    const int days = date.daysTo(today);
    if (days == 0) {
        return translate("global", "Today");
    }
    if (days == 1) {
        return translate("global", "Yesterday");
    }
    if (days <= 6) {
        return translate("global", "%n day(s) ago", nullptr, days);
    }
    const int weeks = days / 7;
    if (weeks == 1) {
        return translate("global", "Last week");
    }
    if (days <= 34) {
        return translate("global", "%n week(s) ago", nullptr, weeks);
    }
    const int months = (today.year() - date.year()) * 12 + (today.month() - date.month());
    if (months == 1) {
        return translate("global", "Last month");
    }
    if (months <= 11) {
        return translate("global", "%n month(s) ago", nullptr, months);
    }
    return translate("global", "%n year(s) ago", nullptr, today.year() - date.year());
}
