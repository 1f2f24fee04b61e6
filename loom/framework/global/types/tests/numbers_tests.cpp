#include <gtest/gtest.h>

#include "decimalcommalocale.h"
#include "framework/global/types/numbers.h"
#include "framework/global/types/string.h"
#include "framework/global/types/val.h"

using namespace loom;

TEST(NumbersTests, IntegerParsingNeedsTheWholeText)
{
    struct Case
    {
        const char16_t* text;
        int base;
        int value;
        bool ok;
    };
    const Case cases[] = {
        { u"12", 10, 12, true },
        { u" 42", 10, 42, true },
        { u"-7", 10, -7, true },
        { u"+7", 10, 7, true },
        { u"42 ", 10, 0, false },
        { u"12a", 10, 0, false },
        { u"", 10, 0, false },
        { u"x", 10, 0, false },
        { u"ff", 16, 255, true },
        { u"0x1f", 16, 31, true },
        { u"0x1f", 0, 31, true },
        { u"017", 0, 15, true },
        { u"1.5", 10, 0, false },
    };
    for (const Case& c : cases) {
        bool ok = !c.ok;
        EXPECT_EQ(String(c.text).toInt(&ok, c.base), c.value) << String(c.text).toStdString();
        EXPECT_EQ(ok, c.ok) << String(c.text).toStdString();
        EXPECT_EQ(String(c.text).toInt(nullptr, c.base), c.value);
    }
    EXPECT_EQ(String(u"4294967295").toUInt(), 4294967295u);

    bool ok = true;
    EXPECT_EQ(AsciiStringView("123", 2).toInt(&ok), 12);
    EXPECT_TRUE(ok);
    EXPECT_EQ(AsciiStringView().toInt(&ok), 0);
    EXPECT_FALSE(ok);
}

TEST(NumbersTests, DoubleParsingTakesALeadingNumber)
{
    struct Case
    {
        const char16_t* text;
        double value;
        bool ok;
    };
    const Case cases[] = {
        { u"1.5", 1.5, true },
        { u"1.5x", 1.5, true },
        { u"1.5kg", 1.5, true },
        { u"2.5e1", 25.0, true },
        { u"1,5", 1.0, true },
        { u"3,5", 3.0, true },
        { u"abc", 0.0, false },
        { u"kg", 0.0, false },
        { u"", 0.0, false },
        { u" -0.25", -0.25, true },
    };
    for (const Case& c : cases) {
        bool ok = !c.ok;
        EXPECT_DOUBLE_EQ(String(c.text).toDouble(&ok), c.value) << String(c.text).toStdString();
        EXPECT_EQ(ok, c.ok) << String(c.text).toStdString();
    }
    EXPECT_FLOAT_EQ(String(u"0.1").toFloat(), 0.1f);

    bool ok = true;
    EXPECT_DOUBLE_EQ(AsciiStringView("7.25").toDouble(&ok), 7.25);
    EXPECT_TRUE(ok);
    // A view without text gives 0 and leaves ok as it was.
    EXPECT_EQ(AsciiStringView().toDouble(&ok), 0.0);
    EXPECT_TRUE(ok);
}

TEST(NumbersTests, RoundToPrecision)
{
    EXPECT_DOUBLE_EQ(roundToPrecision(1.23456, 2), 1.23);
    EXPECT_DOUBLE_EQ(roundToPrecision(2.675, 2), 2.67);
    EXPECT_DOUBLE_EQ(roundToPrecision(-0.001, 2), 0.0);
    EXPECT_DOUBLE_EQ(roundToPrecision(1234.5678, 1), 1234.6);
}

// A user's desktop may run with a decimal comma; number texts must keep "." and the locale must stay as it is.
TEST(NumbersTests, DecimalCommaLocaleChangesNoNumberText)
{
    DecimalCommaLocale locale;
    REQUIRE_DECIMAL_COMMA(locale);
    const std::string before = DecimalCommaLocale::numericLocale();

    bool ok = false;
    EXPECT_DOUBLE_EQ(String(u"3.25").toDouble(&ok), 3.25);
    EXPECT_TRUE(ok);
    EXPECT_DOUBLE_EQ(String(u"3,5").toDouble(&ok), 3.0);
    EXPECT_DOUBLE_EQ(AsciiStringView("0.5").toDouble(), 0.5);
    EXPECT_EQ(String(u"-12").toInt(), -12);
    EXPECT_EQ(String::number(2.5, 2), String(u"2.5"));
    EXPECT_EQ(String::number(1234.5678, 1), String(u"1234.6"));
    EXPECT_DOUBLE_EQ(roundToPrecision(1.25, 1), 1.2);

    EXPECT_EQ(Val(2.5).toString(), "2.5");
    EXPECT_DOUBLE_EQ(Val("2.5").toDouble(), 2.5);
    EXPECT_EQ(Val("42.9").toInt64(), 42);

    EXPECT_EQ(DecimalCommaLocale::numericLocale(), before);
}
