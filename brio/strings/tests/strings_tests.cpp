#include <gtest/gtest.h>

#include "brio/strings/strings.h"

using namespace brio::strings;

TEST(Strings_Split, KeepsEmptyPartsAndAppends)
{
    struct Case
    {
        std::string text;
        std::string delim;
        std::vector<std::string> parts;
    };
    const std::vector<Case> cases = {
        { "a,b,c", ",", { "a", "b", "c" } },
        { ",a,,b,", ",", { "", "a", "", "b", "" } },
        { "", ",", { "" } },
        { "a::b::", "::", { "a", "b", "" } },
        { "no separator", ",", { "no separator" } },
        { "a,b", "", { "a,b" } },
    };
    for (const Case& c : cases) {
        std::vector<std::string> out = { "kept" };
        split(c.text, out, c.delim);
        std::vector<std::string> expected = { "kept" };
        expected.insert(expected.end(), c.parts.begin(), c.parts.end());
        EXPECT_EQ(out, expected) << "text: '" << c.text << "' delim: '" << c.delim << "'";
    }
}

TEST(Strings_Replace, FirstOccurrenceOnly)
{
    std::string s = "one two one";
    EXPECT_TRUE(replace(s, "one", "1"));
    EXPECT_EQ(s, "1 two one");

    EXPECT_FALSE(replace(s, "three", "3"));
    EXPECT_EQ(s, "1 two one");

    EXPECT_FALSE(replace(s, "", "x"));
    EXPECT_EQ(s, "1 two one");
}

TEST(Strings_Trim, CLocaleWhiteSpace)
{
    struct Case
    {
        std::string in;
        std::string out;
    };
    const std::vector<Case> cases = {
        { "  a b \t\n", "a b" },
        { "\v\f\r x", "x" },
        { " \t ", "" },
        { "", "" },
        { "x", "x" },
        // A non-breaking space (UTF-8) is not white space in the "C" locale.
        { "\xC2\xA0x\xC2\xA0", "\xC2\xA0x\xC2\xA0" },
    };
    for (const Case& c : cases) {
        std::string s = c.in;
        trim(s);
        EXPECT_EQ(s, c.out);
    }
}
