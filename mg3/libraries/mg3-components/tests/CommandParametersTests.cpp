#include <gtest/gtest.h>

#include <clocale>
#include <string>

#include "CommandParameters.h"
#include "WxPrinters.h"

namespace {
std::string Printed(CommandParameters& parameters)
{
    wxString text;
    EXPECT_TRUE(parameters.GetAsString(text));
    return text.utf8_string();
}

// Runs a block under a C locale with a comma decimal separator, restoring the previous one.
class CommaLocale
{
public:
    CommaLocale()
        : mPrevious { std::setlocale(LC_NUMERIC, nullptr) }
    {
        mActive = std::setlocale(LC_NUMERIC, "de_DE.UTF-8") != nullptr;
    }
    ~CommaLocale() { std::setlocale(LC_NUMERIC, mPrevious.c_str()); }
    bool Active() const { return mActive; }

private:
    std::string mPrevious;
    bool mActive {};
};
} // namespace

TEST(CommandParameters, KeysAreNormalised)
{
    struct Case
    {
        const char* name;
        const char* key;
    };
    for (const Case& c :
        { Case { "  Gain dB ", "Gain_dB" }, Case { "a/b\\c:d=e", "a_b_c_d_e" }, Case { "plain", "plain" } }) {
        EXPECT_EQ(CommandParameters::SanitizeKey(c.name), c.key) << c.name;
        CommandParameters parameters;
        ASSERT_TRUE(parameters.Write(c.name, wxString("v")));
        EXPECT_TRUE(parameters.HasEntry(c.key));
        EXPECT_TRUE(parameters.HasEntry(c.name)) << "lookups normalise too";
        EXPECT_EQ(Printed(parameters), std::string(c.key) + "=\"v\"");
    }
}

TEST(CommandParameters, PrintingAndLoadingKeepAwkwardValues)
{
    CommandParameters parameters;
    const wxString awkward = wxString::FromUTF8("two words, a \"quote\"\nand a second line");
    parameters.Write("Text", awkward);
    parameters.Write("Level", 3L);

    const std::string line = Printed(parameters);
    // wxFileConfig enumerates entries in name order.
    EXPECT_EQ(line, "Level=\"3\" Text=\"two words, a \\\"quote\\\"\\nand a second line\"");

    CommandParameters loaded(wxString::FromUTF8(line));
    wxString text;
    long level = 0;
    ASSERT_TRUE(loaded.Read("Text", &text));
    EXPECT_EQ(text, awkward);
    ASSERT_TRUE(loaded.Read("Level", &level));
    EXPECT_EQ(level, 3);
}

TEST(CommandParameters, BackslashBeforeNBecomesALineFeedOnReload)
{
    CommandParameters parameters;
    parameters.Write("Path", wxString("\\n"));
    const std::string line = Printed(parameters);
    EXPECT_EQ(line, "Path=\"\\\\n\"");

    CommandParameters loaded(wxString::FromUTF8(line));
    wxString value;
    ASSERT_TRUE(loaded.Read("Path", &value));
    EXPECT_EQ(value, wxString("\\\n"));
}

TEST(CommandParameters, LoadingSplitsItemsAndTrims)
{
    CommandParameters parameters(" Flag  Name=\"a b\"  \" Spaced = x \" Empty=");
    wxString value = "untouched";
    ASSERT_TRUE(parameters.Read("Flag", &value));
    EXPECT_TRUE(value.empty()) << "an item without = is an entry with an empty value";
    ASSERT_TRUE(parameters.Read("Name", &value));
    EXPECT_EQ(value, "a b");
    ASSERT_TRUE(parameters.Read("Spaced", &value));
    EXPECT_EQ(value, "x");
    ASSERT_TRUE(parameters.Read("Empty", &value));
    EXPECT_TRUE(value.empty());

    value = "untouched";
    EXPECT_FALSE(parameters.Read("Missing", &value));
    EXPECT_EQ(value, "untouched");

    CommandParameters empty;
    EXPECT_EQ(Printed(empty), "");
}

TEST(CommandParameters, DoublesAcceptEitherSeparatorAndPrintEightDigits)
{
    CommandParameters parameters("Comma=\"2,5\" Point=\"2.5\" Bad=\"x1\"");
    double comma = 0, point = 0, bad = -1;
    EXPECT_TRUE(parameters.Read("Comma", &comma));
    EXPECT_TRUE(parameters.Read("Point", &point));
    EXPECT_DOUBLE_EQ(comma, 2.5);
    EXPECT_DOUBLE_EQ(point, 2.5);
    EXPECT_FALSE(parameters.Read("Bad", &bad));

    parameters.Write("Tenth", 0.1);
    parameters.Write("Third", 1.0 / 3.0);
    wxString text;
    parameters.Read("Tenth", &text);
    EXPECT_EQ(text, "0.1");
    parameters.Read("Third", &text);
    EXPECT_EQ(text, "0.33333333");

    CommaLocale locale;
    if (!locale.Active())
        GTEST_SKIP() << "no de_DE.UTF-8 locale";
    comma = point = 0;
    EXPECT_TRUE(parameters.Read("Comma", &comma));
    EXPECT_TRUE(parameters.Read("Point", &point));
    EXPECT_DOUBLE_EQ(comma, 2.5);
    EXPECT_DOUBLE_EQ(point, 2.5);
    parameters.Write("Third", 1.0 / 3.0);
    parameters.Read("Third", &text);
    EXPECT_EQ(text, "0,33333333") << "values are shown in the user's locale";
}

TEST(CommandParameters, BooleansGoThroughIntegers)
{
    CommandParameters parameters;
    parameters.Write("On", true);
    parameters.Write("Off", false);
    EXPECT_EQ(Printed(parameters), "Off=\"0\" On=\"1\"");
    bool on = false, off = true;
    EXPECT_TRUE(parameters.Read("On", &on));
    EXPECT_TRUE(parameters.Read("Off", &off));
    EXPECT_TRUE(on);
    EXPECT_FALSE(off);
}
