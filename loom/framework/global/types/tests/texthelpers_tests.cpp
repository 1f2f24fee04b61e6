#include <gtest/gtest.h>

#include <regex>
#include <set>

#include <QLocale>

#include "decimalcommalocale.h"
#include "framework/global/types/datasize.h"
#include "framework/global/types/notenames.h"
#include "framework/global/types/stringutils.h"
#include "framework/global/types/translation.h"
#include "framework/global/types/uuid.h"

using namespace loom;
using namespace loom::strings;

TEST(TranslationTests, UntranslatedTextComesBack)
{
    EXPECT_EQ(translate("ctx", "Open file"), String(u"Open file"));
    EXPECT_EQ(translate("ctx", String(u"Gr\u00fc\u00dfe")), String(u"Gr\u00fc\u00dfe"));
    EXPECT_EQ(translate("ctx", String(u"%n file(s)"), String(), 3), String(u"3 file(s)"));
    EXPECT_EQ(translateToQString("ctx", "x %n", "note", 2), QString("x 2"));
    EXPECT_EQ(translateToStdString("ctx", String(u"\u00e9")), "\xC3\xA9");
}

TEST(DataSizeTests, UnitsOf1024)
{
    const QLocale locale;
    struct Case
    {
        uint64_t bytes;
        QString expected;
    };
    const Case cases[] = {
        { 0, "0 byte(s)" },
        { 1023, locale.toString(1023) + " byte(s)" },
        { 1024, "1 KB" },
        { 1536, "2 KB" },
        { 1048575, "1024 KB" },
        { 1048576, "1 MB" },
        { 1572864, "1.5 MB" },
        { 1073741824, "1 GB" },
        { 2147483648, "2 GB" },
        { 1610612736, "1.5 GB" },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(formatDataSize(c.bytes).toQString(), c.expected) << c.bytes;
    }

    DecimalCommaLocale comma;
    REQUIRE_DECIMAL_COMMA(comma);
    EXPECT_EQ(formatDataSize(1572864), String(u"1.5 MB"));
}

TEST(NoteNameTests, PitchNames)
{
    EXPECT_EQ(pitchToString(60, false, false), "C");
    EXPECT_EQ(pitchToString(60, true, false), "C4");
    EXPECT_EQ(pitchToString(61, true, false), "C\u266F4");
    EXPECT_EQ(pitchToString(61, true, true), "D\u266D4");
    EXPECT_EQ(pitchToString(70, false, true), "B\u266D");
    EXPECT_EQ(pitchToString(0, true, false), "C-1");
    EXPECT_EQ(pitchToString(127, true, false), "G9");
    EXPECT_EQ(pitchToString(128, true, false), "");
    EXPECT_EQ(pitchToString(-1, false, false), "");
}

TEST(UuidTests, LayoutAndUniqueness)
{
    const std::regex layout("[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}");
    std::set<std::string> seen;
    for (int i = 0; i < 100; ++i) {
        const std::string uuid = generateUuid();
        EXPECT_TRUE(std::regex_match(uuid, layout)) << uuid;
        seen.insert(uuid);
    }
    EXPECT_EQ(seen.size(), 100u);
}

TEST(StdStringTests, JoinAndSplitEscaped)
{
    EXPECT_EQ(joinEscaped({ "a;b", "c" }, ";", "!"), "a!;b;c");
    EXPECT_EQ(joinEscaped({ "x!y" }, ";", "!"), "x!!y");
    EXPECT_EQ(joinEscaped({ "a;b", "c" }, ";", ""), "a;b;c");
    EXPECT_EQ(joinEscaped({}, ";", "!"), "");

    struct Case
    {
        std::string text;
        std::string separator;
        std::string escape;
        std::vector<std::string> pieces;
    };
    const Case cases[] = {
        { "a!;b;c", ";", "!", { "a;b", "c" } },
        { "a!!b", ";", "!", { "a!b" } },
        { "a!xb", ";", "!", { "axb" } },
        { "ab!", ";", "!", { "ab" } },
        { "a;b;", ";", "!", { "a", "b", "" } },
        { "", ";", "!", { "" } },
        { "a,,b", ",", "", { "a", "", "b" } },
        { "a,,b", "", "", { "a,,b" } },
        { "", ",", "", { "" } },
        { "a\\::b::c", "::", "\\", { "a::b", "c" } },
    };
    for (const Case& c : cases) {
        std::vector<std::string> pieces;
        splitEscaped(c.text, pieces, c.separator, c.escape);
        EXPECT_EQ(pieces, c.pieces) << c.text;
    }

    const std::vector<std::string> items { "plain", "with;sep", "with!esc", "!;!", "", "end!" };
    std::vector<std::string> back;
    splitEscaped(joinEscaped(items, ";", "!"), back, ";", "!");
    EXPECT_EQ(back, items);
}

TEST(StdStringTests, SmallHelpers)
{
    std::string text = "  a b \t\n";
    trim(text);
    EXPECT_EQ(text, "a b");
    std::string spaces = "   ";
    trim(spaces);
    EXPECT_TRUE(spaces.empty());
    std::string left = "  x ";
    ltrim(left);
    EXPECT_EQ(left, "x ");
    std::string right = "  x ";
    rtrim(right);
    EXPECT_EQ(right, "  x");

    std::string replaced = "a-b-c";
    EXPECT_TRUE(replaceFirst(replaced, "-", "+"));
    EXPECT_EQ(replaced, "a+b-c");
    EXPECT_FALSE(replaceFirst(replaced, "x", "+"));

    EXPECT_EQ(toLower("MiXeD"), "mixed");
    EXPECT_TRUE(startsWith("prefix.rest", "prefix"));
    EXPECT_TRUE(startsWith("abc", ""));
    EXPECT_FALSE(startsWith("ab", "abc"));
    EXPECT_TRUE(endsWith("file.txt", std::string(".txt")));
    EXPECT_FALSE(endsWith("txt", ".txt"));

    EXPECT_EQ(leftJustified("Object", 20), "Object" + std::string(14, ' '));
    EXPECT_EQ(leftJustified(std::string(25, 'x'), 20), std::string(20, 'x'));

    EXPECT_TRUE(strings::lessThanCaseInsensitive("a", "B"));
    EXPECT_TRUE(strings::lessThanCaseInsensitive("B", "b"));
    EXPECT_FALSE(strings::lessThanCaseInsensitive("b", "B"));
    EXPECT_TRUE(strings::lessThanCaseInsensitive("ab", "abc"));

    EXPECT_EQ(levenshteinDistance("kitten", "sitting"), 3u);
    EXPECT_EQ(levenshteinDistance("", "abc"), 3u);
    EXPECT_EQ(levenshteinDistance("abc", "abc"), 0u);
    EXPECT_EQ(levenshteinDistance("flaw", "lawn"), 2u);
}
