#include "DateTimeConversions.h"
#include "UrlConversions.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

TEST(PercentEncoding, EncodesEverythingButUnreservedBytes)
{
    EXPECT_EQ(PercentEncode("a b+c/\xc3\xa9"), "a%20b%2Bc%2F%C3%A9");
    EXPECT_EQ(PercentEncode("A-Z.0_9~"), "A-Z.0_9~");
    EXPECT_EQ(PercentEncode(std::string("%\0", 2)), "%25%00");
}

TEST(PercentEncoding, DecodesLeniently)
{
    const struct
    {
        const char* in;
        std::string out;
    } cases[] = {
        { "%4a%4A", "JJ" },
        { "a+b", "a+b" },
        { "ab%4", "ab" },
        { "ab%", "ab" },
        { "%zz", std::string(1, '\0') },
        { "%C3%A9x", "\xc3\xa9x" },
    };
    for (const auto& c : cases) {
        EXPECT_EQ(PercentDecode(c.in), c.out) << c.in;
    }
    const std::string all = "\x01 +/%\x7f\xff";
    EXPECT_EQ(PercentDecode(PercentEncode(all)), all);
}

TEST(SplitUrl, TakesPartsOffInOrder)
{
    const struct
    {
        const char* url;
        UrlParts parts;
    } cases[] = {
        { "s://u:p@h:81/a/b?x=1&y=2#f", { "s", "u:p", "h", "81", "a/b", "x=1&y=2", "f" } },
        { "h/p", { "", "", "h", "", "p", "", "" } },
        { "m:x", { "", "", "m", "x", "", "", "" } },
        { "https://", { "https", "", "", "", "", "", "" } },
        { "https://#frag", { "https", "", "", "", "", "", "frag" } },
        { "", {} },
        { "a://b?q/p", { "a", "", "b", "", "", "q/p", "" } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        const UrlParts parts = SplitUrl(c.url);
        EXPECT_EQ(parts.scheme, c.parts.scheme);
        EXPECT_EQ(parts.userInfo, c.parts.userInfo);
        EXPECT_EQ(parts.host, c.parts.host);
        EXPECT_EQ(parts.port, c.parts.port);
        EXPECT_EQ(parts.path, c.parts.path);
        EXPECT_EQ(parts.query, c.parts.query);
        EXPECT_EQ(parts.fragment, c.parts.fragment);
    }
    const std::string url = "s://h/p";
    EXPECT_EQ(SplitUrl(url).host.data(), url.data() + 4) << "views borrow the caller's text";
}

TEST(SplitQuery, FirstOccurrenceWinsAndNothingIsDecoded)
{
    auto query = SplitQuery("a=1&b=2&a=3", "&");
    EXPECT_EQ(query.size(), 2u);
    EXPECT_EQ(query["a"], "1");
    EXPECT_EQ(query["b"], "2");

    query = SplitQuery("flag&=v&", "&");
    EXPECT_EQ(query.size(), 2u);
    EXPECT_EQ(query.at("flag"), "");
    EXPECT_EQ(query.at(""), "v");

    query = SplitQuery("k=a%20b=c;;x", ";;");
    EXPECT_EQ(query.at("k"), "a%20b=c");
    EXPECT_EQ(query.at("x"), "");
}

namespace {
class LocalZone
{
public:
    explicit LocalZone(const char* zone)
    {
        if (const char* old = std::getenv("TZ")) {
            m_old = old;
            m_had = true;
        }
        ::setenv("TZ", zone, 1);
        ::tzset();
    }
    ~LocalZone()
    {
        if (m_had) {
            ::setenv("TZ", m_old.c_str(), 1);
        } else {
            ::unsetenv("TZ");
        }
        ::tzset();
    }

private:
    std::string m_old;
    bool m_had = false;
};

SystemTime fromSeconds(long long seconds)
{
    return SystemTime(std::chrono::seconds(seconds));
}
} // namespace

TEST(DateTexts, Rfc822CarriesLocalTimeAndOffset)
{
    LocalZone zone("CET-1");
    // 2024-01-02 09:00:00 UTC
    const SystemTime time = fromSeconds(1704186000) + std::chrono::milliseconds(999);
    const std::string text = WriteRfc822Time(time);
    EXPECT_EQ(text, "Tue, 02 Jan 2024 10:00:00 +0100");

    SystemTime back {};
    ASSERT_TRUE(ReadRfc822Time(text + " trailing", &back));
    EXPECT_EQ(back, fromSeconds(1704186000));
    EXPECT_TRUE(ReadRfc822Time("Thu, 01 Jan 1970 00:00:10 +0000", nullptr));
}

TEST(DateTexts, UnreadableDatesLeaveTheTargetAlone)
{
    SystemTime time = fromSeconds(5);
    EXPECT_FALSE(ReadRfc822Time("yesterday", &time));
    EXPECT_FALSE(ReadIso8601Time("2024-01-31T23:59:59Z", &time));
    EXPECT_EQ(time, fromSeconds(5));
    EXPECT_EQ(WriteRfc822Time(fromSeconds(-1)), "");
}

TEST(DateTexts, Iso8601IsReadAsUtcWhateverTheLocalZone)
{
    for (const char* zoneName : { "UTC0", "CET-1", "EST5" }) {
        LocalZone zone(zoneName);
        SystemTime time {};
        ASSERT_TRUE(ReadIso8601Time("20240131T235959Zjunk", &time)) << zoneName;
        EXPECT_EQ(time, fromSeconds(1706745599)) << zoneName;
    }
}

TEST(DateTexts, Iso8601TimeInALocalDaylightSavingGapIsStillExact)
{
    LocalZone zone("CET-1CEST,M3.5.0,M10.5.0/3");
    SystemTime time {};
    ASSERT_TRUE(ReadIso8601Time("20240331T023000Z", &time));
    EXPECT_EQ(time, fromSeconds(1711852200));
}
