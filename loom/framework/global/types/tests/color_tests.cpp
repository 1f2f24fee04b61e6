#include <gtest/gtest.h>

#include "framework/global/types/color.h"

using namespace loom;

TEST(ColorTest, ReadsTextForms)
{
    const Color argb("#80FF0000");
    EXPECT_TRUE(argb.isValid());
    EXPECT_EQ(argb.alpha(), 128);
    EXPECT_EQ(argb.red(), 255);
    EXPECT_EQ(argb.green(), 0);

    EXPECT_EQ(Color("#abc"), Color("#AABBCC"));
    EXPECT_EQ(Color("#abc").text(), "#AABBCC");
    EXPECT_EQ(Color(String(u"#102030")).blue(), 0x30);
    EXPECT_EQ(Color(std::string("#102030")).alpha(), 255);

    for (const char* bad : { "red", "#12345", "#GG0000", "", "102030", "#1234567890" }) {
        EXPECT_FALSE(Color(bad).isValid()) << bad;
    }
    EXPECT_FALSE(Color(static_cast<const char*>(nullptr)).isValid());
}

TEST(ColorTest, TextReadsBackToTheSameColour)
{
    for (const char* text : { "#80FF0000", "#00000000", "#FF123456", "#7F0A0B0C" }) {
        const Color c(text);
        ASSERT_TRUE(c.isValid()) << text;
        EXPECT_EQ(Color(c.text()), c) << text << " printed as " << c.text();
    }
    EXPECT_EQ(Color("#80FF0000").text(), "#80FF0000");
    EXPECT_EQ(Color("#FF123456").text(), "#123456");
    EXPECT_EQ(Color().text(), "#000000");

    // The alpha-first form is also what Qt reads.
    EXPECT_EQ(QColor(QString::fromStdString(Color("#80FF0000").text())).rgba(), Color("#80FF0000").toQColor().rgba());
}

TEST(ColorTest, ComponentsOutOfRangeInvalidateAndKeepTheWord)
{
    Color c("#102030");
    c.setRed(256);
    EXPECT_FALSE(c.isValid());
    EXPECT_EQ(c.red(), 0x10);
    c.setRed(-1);
    EXPECT_FALSE(c.isValid());
    c.setRed(10);
    EXPECT_TRUE(c.isValid());
    EXPECT_EQ(c.red(), 10);
    EXPECT_EQ(c.green(), 0x20);

    Color invalid("#102030");
    invalid.setAlpha(300);
    EXPECT_NE(invalid, Color("#102030"));
    EXPECT_FALSE(invalid < Color("#102030"));
    EXPECT_FALSE(Color("#102030") < invalid);
}

TEST(ColorTest, TintAndInvertedLightness)
{
    Color c("#0064FF");
    c.applyTint(0.5);
    EXPECT_EQ(c.red(), 127);
    EXPECT_EQ(c.green(), 177);
    EXPECT_EQ(c.blue(), 255);

    Color white("#336699");
    white.applyTint(1.0);
    EXPECT_EQ(white, Color("#FFFFFF"));

    Color over("#336699");
    over.applyTint(1.5);
    EXPECT_FALSE(over.isValid());
    EXPECT_EQ(over.red(), 0x33);

    Color nan("#336699");
    nan.applyTint(std::nan(""));
    EXPECT_FALSE(nan.isValid());

    EXPECT_EQ(Color("#FF0000").lightnessInverted(), Color("#FF0000"));
    EXPECT_EQ(Color("#000000").lightnessInverted(), Color("#FFFFFF"));
    const Color inverted = Color("#C86432").lightnessInverted();
    EXPECT_EQ(inverted.red(), 205);
    EXPECT_EQ(inverted.green(), 105);
    EXPECT_EQ(inverted.blue(), 55);
}

TEST(ColorTest, QColorConversions)
{
    const Color c(QColor(10, 20, 30, 40));
    EXPECT_TRUE(c.isValid());
    EXPECT_EQ(c.alpha(), 40);
    EXPECT_EQ(c.toQColor(), QColor(10, 20, 30, 40));
    EXPECT_FALSE(Color(QColor()).isValid());
}
