#include <gtest/gtest.h>

#include <regex>

#include "framework/global/types/string.h"

using namespace loom;

TEST(StringRegexTests, SplitBetweenMatches)
{
    const std::regex comma(",");
    struct Case
    {
        const char16_t* text;
        std::vector<String> keep;
        std::vector<String> skip;
    };
    const Case cases[] = {
        { u"a,b", { u"a", u"b" }, { u"a", u"b" } },
        { u"a,,b", { u"a", u"", u"b" }, { u"a", u"b" } },
        { u",a", { u"", u"a" }, { u"a" } },
        // A match at the very end adds no empty last part.
        { u"a,", { u"a" }, { u"a" } },
        { u",a,,b,", { u"", u"a", u"", u"b" }, { u"a", u"b" } },
        { u"", { u"" }, {} },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(String(c.text).split(comma, KeepEmptyParts), StringList(c.keep)) << String(c.text).toStdString();
        EXPECT_EQ(String(c.text).split(comma, SkipEmptyParts), StringList(c.skip)) << String(c.text).toStdString();
    }
}

TEST(StringRegexTests, SplitBySubmatches)
{
    const String text(u"k1=v1;k2=v2");
    const std::regex pair("(\\w+)=(\\w+)");
    EXPECT_EQ(text.split(pair, { 1 }), StringList({ u"k1", u"k2" }));
    EXPECT_EQ(text.split(pair, { 2, 1 }), StringList({ u"v1", u"k1", u"v2", u"k2" }));
    EXPECT_EQ(String(u"a1b2").split(std::regex("[0-9]"), { -1, 0 }), StringList({ u"a", u"1", u"b", u"2" }));

    // No match: the whole text only when -1 is asked for.
    EXPECT_EQ(String(u"plain").split(std::regex("x"), { -1 }), StringList({ u"plain" }));
    EXPECT_TRUE(String(u"plain").split(std::regex("x"), { 0 }).empty());

    // A group that did not take part gives an empty part.
    const std::regex optional("a(b)?");
    EXPECT_EQ(String(u"ab a").split(optional, { 1 }), StringList({ u"b", u"" }));
    EXPECT_EQ(String(u"ab a").split(optional, { 1 }, SkipEmptyParts), StringList({ u"b" }));

    const std::wregex wide(L"(\\d)");
    EXPECT_EQ(String(u"x1y2").split(wide, { 1 }), StringList({ u"1", u"2" }));
}

TEST(StringRegexTests, ReplaceNarrowAndWide)
{
    String dates(u"2024-03-05");
    dates.replace(std::regex("(\\d+)-(\\d+)-(\\d+)"), String(u"$3.$2.$1"));
    EXPECT_EQ(dates, String(u"05.03.2024"));

    // An expression that matches the empty string inserts before every unit and once at the end.
    String around(u"ab");
    around.replace(std::regex(""), String(u"-"));
    EXPECT_EQ(around, String(u"-a-b-"));

    // Narrow expressions see bytes, wide ones code units; neither loses the text around a split character.
    String narrow(u"\u00e9");
    narrow.replace(std::regex("."), String(u"x"));
    EXPECT_EQ(narrow, String(u"xx"));
    String wideText(u"\u00e9\U0001F600");
    wideText.replace(std::wregex(L"."), String(u"x"));
    EXPECT_EQ(wideText, String(u"xxx"));

    String cut(u"a\u00e9b");
    cut.replace(std::regex("\\xA9"), String(u""));
    EXPECT_EQ(cut, String(u"a\uFFFDb"));

    const String original(u"keep");
    String copy = original;
    copy.replace(std::regex("e"), String(u"E"));
    EXPECT_EQ(copy, String(u"kEEp"));
    EXPECT_EQ(original, String(u"keep"));

    String lone(u"a\xD800"
                u"b");
    lone.replace(std::regex("b"), String(u"c"));
    EXPECT_EQ(lone, String(u"a\uFFFDc"));
}

TEST(StringRegexTests, ContainsWide)
{
    EXPECT_TRUE(String(u"abc123").contains(std::wregex(L"[0-9]+")));
    EXPECT_FALSE(String(u"abc").contains(std::wregex(L"[0-9]")));
    EXPECT_TRUE(String().contains(std::wregex(L"x*")));
    EXPECT_FALSE(String().contains(std::wregex(L"x")));
}

TEST(StringRegexTests, DecodeXmlCharRefs)
{
    struct Case
    {
        const char16_t* text;
        String expected;
    };
    const Case cases[] = {
        { u"&#65;&#66;", String(u"AB") },
        { u"&#65", String(u"&#65") },
        { u"&#x41;", String(u"&#x41;") },
        { u"&#;", String(u"&#;") },
        // Decoded once: the text a reference gives is not read again as a reference.
        { u"&#38;#65;&#65;", String(u"&#65;A") },
        { u"&&#65;&#&#66;", String(u"&A&#B") },
        { u"&#0065;", String(u"A") },
        { u"&#0;", String(u"\0", 1) },
        { u"\u00e9&#233;", String(u"\u00e9\u00e9") },
        // Characters past the basic plane become surrogate pairs, not their low 16 bits.
        { u"&#65601;", String(u"\U00010041") },
        { u"&#1114111;", String(u"\U0010FFFF") },
        // No character: past U+10FFFF (however long the number) or a surrogate.
        { u"&#1114112;&#65;", String(u"&#1114112;A") },
        { u"&#9999999999999999999999;&#65;", String(u"&#9999999999999999999999;A") },
        { u"&#55296;", String(u"&#55296;") },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(String::decodeXmlCharRefs(String(c.text)), c.expected) << String(c.text).toStdString();
    }
}
