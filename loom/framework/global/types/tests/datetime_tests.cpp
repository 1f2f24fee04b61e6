#include <gtest/gtest.h>

#include <QDate>

#include "framework/global/types/datetime.h"

using namespace loom;

TEST(DateTimeTests, IsoTexts)
{
    EXPECT_EQ(Date(2024, 3, 5).toString(), String(u"2024-03-05"));
    EXPECT_EQ(Date(2024, 3, 5).toString(DateFormat::ISODate), String(u"2024-03-05"));
    EXPECT_EQ(Time(9, 5, 7).toString(), String(u"09:05:07"));
    EXPECT_EQ(DateTime(Date(2024, 3, 5), Time(9, 5, 7)).toString(), String(u"2024-03-05T09:05:07"));
    EXPECT_EQ(Time(9, 5, 7).toString(DateFormat::LocaleShortFormat), String(u"09:05"));
    // The null date is written as the first day of 1900.
    EXPECT_EQ(Date().toString(), String(u"1900-01-01"));

    const auto other = static_cast<DateFormat>(2);
    EXPECT_TRUE(Date(2024, 3, 5).toString(other).isEmpty());
    EXPECT_TRUE(Time(1, 2, 3).toString(other).isEmpty());
    EXPECT_TRUE(DateTime().toString(other).isEmpty());
    EXPECT_FALSE(Date(2024, 3, 5).toString(DateFormat::LocaleShortFormat).isEmpty());
}

TEST(DateTimeTests, ReadingIsoTexts)
{
    EXPECT_EQ(Date::fromStringISO(String(u"2024-03-05")), Date(2024, 3, 5));
    EXPECT_EQ(Date::fromStringIso(String(u"2024-03-05 trailing")), Date(2024, 3, 5));

    // Text that does not hold a whole date gives the null date, never a date of its own such as 1900-01-00.
    for (const char16_t* text : { u"abc", u"", u"2024-03", u"2024-13-01", u"2024/03/05", u"03-05" }) {
        EXPECT_TRUE(Date::fromStringISO(String(text)).isNull()) << String(text).toStdString();
    }

    EXPECT_EQ(Time::fromStringISO(String(u"12:34:56")), Time(12, 34, 56));
    EXPECT_EQ(Time::fromStringISO(String(u"12:34")), Time(12, 34, 0));
    EXPECT_EQ(Time::fromStringISO(String(u"abc")), Time(0, 0, 0));

    EXPECT_EQ(DateTime::fromStringISO(String(u"2024-03-05T12:34:56")), DateTime(Date(2024, 3, 5), Time(12, 34, 56)));
    EXPECT_EQ(DateTime::fromStringISO(String(u"2024-03-05 12:34:56")), DateTime(Date(2024, 3, 5), Time()));
    EXPECT_TRUE(DateTime::fromStringISO(String(u"x")).date().isNull());

    const DateTime now = DateTime::currentDateTime();
    EXPECT_EQ(DateTime::fromStringISO(now.toString()), now);
}

TEST(DateTimeTests, DaysAndCurrentDate)
{
    EXPECT_EQ(Date(2024, 3, 1).daysTo(Date(2024, 4, 1)), 31);
    EXPECT_EQ(Date(2024, 4, 1).daysTo(Date(2024, 3, 1)), -31);
    EXPECT_EQ(Date(2023, 12, 31).daysTo(Date(2024, 1, 1)), 1);
    EXPECT_EQ(Date().daysTo(Date(2024, 1, 1)), 0);
    EXPECT_EQ(Date(2024, 1, 1).daysTo(Date()), 0);

    const QDate today = QDate::currentDate();
    const Date current = Date::currentDate();
    // The test may straddle midnight.
    if (QDate::currentDate() == today) {
        EXPECT_EQ(current, Date(today.year(), today.month(), today.day()));
    }
}

TEST(DateTimeTests, RelativeDates)
{
    const Date today(2024, 5, 20);
    auto daysBack = [&](int days) {
        const QDate date = QDate(2024, 5, 20).addDays(-days);
        return Date(date.year(), date.month(), date.day());
    };
    struct Case
    {
        Date date;
        const char16_t* expected;
    };
    const Case cases[] = {
        { today, u"Today" },
        { daysBack(1), u"Yesterday" },
        { daysBack(6), u"6 day(s) ago" },
        { daysBack(7), u"Last week" },
        { daysBack(13), u"Last week" },
        { daysBack(14), u"2 week(s) ago" },
        { daysBack(34), u"4 week(s) ago" },
        { Date(2024, 4, 10), u"Last month" },
        { Date(2024, 2, 1), u"3 month(s) ago" },
        { Date(2023, 4, 20), u"1 year(s) ago" },
        { Date(2021, 5, 20), u"3 year(s) ago" },
        { Date(), u"Today" },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(formatRelativeDate(c.date, today), String(c.expected)) << c.date.toString().toStdString();
    }
    // A date in the future: the day count is negative, which Qt does not fill in.
    EXPECT_EQ(formatRelativeDate(Date(2024, 5, 23), today), String(u"%n day(s) ago"));
    // Two calendar months back but fewer than 35 days ago still reads in weeks.
    EXPECT_EQ(formatRelativeDate(Date(2024, 3, 30), Date(2024, 5, 2)), String(u"4 week(s) ago"));
    EXPECT_EQ(formatRelativeDate(Date::currentDate()), String(u"Today"));
}
