#include <gtest/gtest.h>

#include <QColor>

#include "framework/global/tests/memlog.h"
#include "framework/ui/internal/themeconverter.h"

using namespace loom::ui;

TEST(ThemeConverter, StyleKeysHaveTheirStoredNames)
{
    EXPECT_EQ(themeStyleKeyToString(BACKGROUND_PRIMARY_COLOR), "backgroundPrimaryColor");
    EXPECT_EQ(themeStyleKeyToString(NAVIGATION_CONTROL_BORDER_WIDTH), "navigationControlBorderWidth");
    EXPECT_EQ(themeStyleKeyToString(ITEM_OPACITY_DISABLED), "itemOpacityDisabled");
    EXPECT_EQ(themeStyleKeyToString(UNKNOWN), "");

    MemLog log;
    EXPECT_EQ(themeStyleKeyToString(static_cast<ThemeStyleKey>(99)), "");
    EXPECT_TRUE(log.contains("not found string key for enum key: 99"));
}

TEST(ThemeConverter, RoundTripKeepsCodeAndValuesAndBuiltInTitlesAreTranslated)
{
    struct Case
    {
        std::string code;
        std::string title;
        QString mapTitle;
    };
    for (const Case& c : { Case { "dark", "Mine", "Dark" }, Case { "high_contrast_white", "", "White" },
             Case { "light", "x", "Light" }, Case { "high_contrast_black", "", "Black" },
             Case { "sunset", "Sunset", "Sunset" }, Case { "Dark", "own", "own" } }) {
        ThemeInfo theme;
        theme.codeKey = c.code;
        theme.title = c.title;
        theme.values[ACCENT_COLOR] = QColor("#2093FE");
        theme.values[BORDER_WIDTH] = 1.5;
        theme.values[NAVIGATION_CONTROL_BORDER_WIDTH] = 2;

        const QVariantMap map = ThemeConverter::toMap(theme);
        EXPECT_EQ(map.value("title").toString(), c.mapTitle) << c.code;
        EXPECT_EQ(map.value("navigationControlBorderWidth").toInt(), 2);

        const ThemeInfo back = ThemeConverter::fromMap(map);
        EXPECT_EQ(back.codeKey, c.code);
        EXPECT_EQ(back.title, c.mapTitle.toStdString());
        EXPECT_EQ(back.values, theme.values) << c.code;
    }
}

TEST(ThemeConverter, NamesOfNoStyleKeyAreSkippedWhenReading)
{
    const QVariantMap map = {
        { "codeKey", "user" },
        { "title", "User" },
        { "", "#FFFFFF" },
        { "navCtrlBorderWidth", 3 },
        { "AccentColor", "#000000" },
        { "somethingElse", 1 },
        { "strokeColor", "#123456" },
    };
    const ThemeInfo theme = ThemeConverter::fromMap(map);
    ASSERT_EQ(theme.values.size(), 1u);
    EXPECT_EQ(theme.values.at(STROKE_COLOR).toString(), "#123456"); // kept as the map gave it

    EXPECT_TRUE(ThemeConverter::fromMap(QVariantMap()).codeKey.empty());
}
