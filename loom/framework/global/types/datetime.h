#pragma once

#include "framework/global/types/string.h"

namespace loom {
enum class DateFormat {
    ISODate = 0,
    LocaleShortFormat = 1,
};

// Calendar values stored as given, without validation. A date whose three fields are 0 is null.
class Date
{
public:
    Date() = default;
    Date(int year, int month, int day)
        : m_year(year)
        , m_month(month)
        , m_day(day)
    { }

    bool isNull() const { return m_year == 0 && m_month == 0 && m_day == 0; }
    int year() const { return m_year; }
    int month() const { return m_month; }
    int day() const { return m_day; }

    static Date currentDate();
    // Whole days from this date to other in local time; 0 when either is null or cannot be converted.
    int daysTo(const Date& other) const;

    String toString(DateFormat format = DateFormat::ISODate) const;
    // "yyyy-mm-dd". Text that does not hold a whole date gives a null date.
    static Date fromStringISO(const String& text);
    static Date fromStringIso(const String& text) { return fromStringISO(text); }

    bool operator==(const Date& other) const = default;

private:
    int m_year = 0;
    int m_month = 0;
    int m_day = 0;
};

class Time
{
public:
    Time() = default;
    Time(int hour, int minute, int second)
        : m_hour(hour)
        , m_minute(minute)
        , m_second(second)
    { }

    int hour() const { return m_hour; }
    int minute() const { return m_minute; }
    int second() const { return m_second; }

    static Time currentTime();

    String toString(DateFormat format = DateFormat::ISODate) const;
    // "hh:mm:ss"; fields the text does not hold stay 0.
    static Time fromStringISO(const String& text);
    static Time fromStringIso(const String& text) { return fromStringISO(text); }

    bool operator==(const Time& other) const = default;

private:
    int m_hour = 0;
    int m_minute = 0;
    int m_second = 0;
};

class DateTime
{
public:
    DateTime() = default;
    DateTime(const Date& date, const Time& time)
        : m_date(date)
        , m_time(time)
    { }

    const Date& date() const { return m_date; }
    const Time& time() const { return m_time; }

    static DateTime currentDateTime();

    String toString(DateFormat format = DateFormat::ISODate) const;
    // "yyyy-mm-ddThh:mm:ss": a null date part when the date cannot be read; time fields not held stay 0.
    static DateTime fromStringISO(const String& text);
    static DateTime fromStringIso(const String& text) { return fromStringISO(text); }

    bool operator==(const DateTime& other) const = default;

private:
    Date m_date;
    Time m_time;
};

// "Today", "Yesterday", "%n day(s) ago", ... translated in the context "global", measured against today.
String formatRelativeDate(const Date& date);
String formatRelativeDate(const Date& date, const Date& today);
} // namespace loom
