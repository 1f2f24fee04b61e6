#include <QFontDatabase>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSettings>

#include <gtest/gtest.h>

#include "brio/async/asyncable.h"

#include "framework/global/settings.h"
#include "framework/ui/internal/uiconfiguration.h"

#include "uitestsupport.h"

using namespace loom;
using namespace loom::ui;

namespace {
Settings::Key key(const char* path)
{
    return Settings::Key("ui", path);
}

void store(const char* path, const Val& value)
{
    settingsInstance()->setLocalValue(key(path), value);
}

struct Counter : public brio::async::Asyncable
{
    std::vector<std::string> events;

    void count(const brio::async::Notification& n, std::string name)
    {
        brio::async::Notification copy = n;
        copy.onReceive(this, [this, name]() { events.push_back(name); });
    }
};

// Every test starts from a first run: nothing stored, light theme, desktop light and not followed.
class UiConfigurationTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        uitest::ensureUiApp();
        uitest::desktopTheme()->dark = false;
        for (const char* path : { settingskeys::THEMES, settingskeys::CURRENT_THEME_CODE }) {
            store(path, Val(""));
        }
        store(settingskeys::FOLLOW_SYSTEM_THEME, Val(false));
        store(settingskeys::FONT_SIZE, Val(12));
    }

    std::unique_ptr<UiConfiguration> start()
    {
        auto config = std::make_unique<UiConfiguration>();
        config->init();
        return config;
    }

    static QJsonArray storedThemes()
    {
        return QJsonDocument::fromJson(QByteArray::fromStdString(
                                           settingsInstance()->value(key(settingskeys::THEMES)).toString()))
            .array();
    }
};
} // namespace

TEST_F(UiConfigurationTest, FirstStartHasTheFourBuiltInThemesWithLightCurrent)
{
    const auto config = start();
    const ThemeList themes = config->themes();
    ASSERT_EQ(themes.size(), 4u);
    EXPECT_EQ(themes[0].codeKey, "light");
    EXPECT_EQ(themes[1].codeKey, "dark");
    EXPECT_EQ(themes[2].codeKey, "high_contrast_white");
    EXPECT_EQ(themes[3].codeKey, "high_contrast_black");
    EXPECT_EQ(config->currentTheme().codeKey, "light");
    EXPECT_EQ(config->currentTheme().values.at(ACCENT_COLOR).value<QColor>(), QColor("#A09EEF"));
    EXPECT_FALSE(config->isFollowSystemTheme().val);
    EXPECT_EQ(config->musicalFontSize(), 24);
    EXPECT_EQ(config->musicalTextFontSize(), 12);

    // Every built-in file holds all 92 keys; 28 of them are style values.
    for (const ThemeInfo& theme : themes) {
        EXPECT_EQ(theme.extra.size(), 92) << theme.codeKey;
        EXPECT_EQ(theme.values.size(), 28u) << theme.codeKey;
    }
    // A width stored as the integer 0 and one stored as 1.0 both read as reals.
    EXPECT_EQ(themes[0].values.at(BORDER_WIDTH).toDouble(), 0.0);
    EXPECT_EQ(themes[2].values.at(BORDER_WIDTH).toDouble(), 1.0);
    EXPECT_EQ(themes[0].extra.value("compression_curve_fill_color").value<QColor>(), QColor::fromRgb(0x50, 0xCA, 0xFF, 0x1A));
    EXPECT_EQ(themes[0].extra.value("meter_rms_overlay_color").value<QColor>(), QColor::fromRgb(0, 0, 0, 0x66));
}

TEST(ThemeStyleKeys, NamesAndFileKeysMapBothWays)
{
    struct Case
    {
        ThemeStyleKey key;
        const char* name;
        const char* fileKey;
    };
    const Case cases[] = {
        { UNKNOWN, "", "" },
        { BACKGROUND_PRIMARY_COLOR, "backgroundPrimaryColor", "background_primary_color" },
        { ACCENT_COLOR, "accentColor", "accent_color" },
        { NAVIGATION_CONTROL_BORDER_WIDTH, "navigationControlBorderWidth", "navigation_control_border_width" },
        { ITEM_OPACITY_DISABLED, "itemOpacityDisabled", "item_opacity_disabled" },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(themeStyleKeyName(c.key), c.name);
        EXPECT_EQ(themeStyleKeyFileKey(c.key), c.fileKey);
        EXPECT_EQ(themeStyleKeyFromName(c.name), c.key);
    }
    EXPECT_EQ(themeStyleKeyFromName("noSuchKey"), UNKNOWN);
}

TEST(ThemeColors, FileColoursParse)
{
    struct Case
    {
        const char* text;
        QColor expected;
    };
    const Case cases[] = {
        { "#55555555", QColor::fromRgb(0x55, 0x55, 0x55, 0x55) },
        { "#50CAFF1A", QColor::fromRgb(0x50, 0xCA, 0xFF, 0x1A) },
        { "#14151A", QColor::fromRgb(0x14, 0x15, 0x1A) },
        { "white", QColor() },
        { "", QColor() },
        { "#xyz", QColor() },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(UiConfiguration::parseThemeColor(c.text), c.expected) << c.text;
    }
}

TEST_F(UiConfigurationTest, ChangedStyleValueIsStoredAndSurvivesARestart)
{
    {
        const auto config = start();
        config->setCurrentTheme("dark");
        config->setCurrentThemeStyleValue(ACCENT_COLOR, Val(QColor("#2093FE")));

        const QJsonArray stored = storedThemes();
        ASSERT_EQ(stored.size(), 1);
        const QJsonObject dark = stored[0].toObject();
        EXPECT_EQ(dark.value("codeKey").toString(), "dark");
        EXPECT_EQ(dark.size(), 2 + 28);

        // A second change of the same theme leaves one object for it, now at the end.
        config->setCurrentTheme("light");
        config->setCurrentThemeStyleValue(LINK_COLOR, Val(QColor("#101010")));
        config->setCurrentTheme("dark");
        config->setCurrentThemeStyleValue(FOCUS_COLOR, Val(QColor("#202020")));
        const QJsonArray again = storedThemes();
        ASSERT_EQ(again.size(), 2);
        EXPECT_EQ(again[0].toObject().value("codeKey").toString(), "light");
        EXPECT_EQ(again[1].toObject().value("codeKey").toString(), "dark");
    }

    const auto restarted = start();
    const ThemeList themes = restarted->themes();
    EXPECT_EQ(QColor(themes[1].values.at(ACCENT_COLOR).toString()), QColor("#2093FE"));
    EXPECT_EQ(QColor(themes[1].values.at(FOCUS_COLOR).toString()), QColor("#202020"));
    EXPECT_EQ(themes[2].values.at(ACCENT_COLOR).value<QColor>(), QColor("#00D87D"));
    EXPECT_EQ(restarted->currentTheme().codeKey, "dark");

    restarted->resetThemes();
    EXPECT_EQ(storedThemes().size(), 4);
    EXPECT_EQ(restarted->currentTheme().values.at(ACCENT_COLOR).value<QColor>(), QColor("#926BFF"));
}

TEST_F(UiConfigurationTest, StoredThemesOfTheWrongShapeGiveTheBuiltInValues)
{
    struct Case
    {
        const char* text;
        bool logged;
    };
    const Case cases[] = {
        { "{not json", true },
        { "{\"codeKey\": \"light\"}", false },
        { "[1, \"two\", null, [3]]", false },
        { "[{\"codeKey\": \"light\", \"accentColor\": 7, \"nope\": \"#000000\"}]", false },
    };
    for (const Case& c : cases) {
        store(settingskeys::THEMES, Val(c.text));
        loom::apptest::LogCapture log;
        const auto config = start();
        ASSERT_EQ(config->themes().size(), 4u) << c.text;
        EXPECT_EQ(log.contains("Couldn't read themes: "), c.logged) << c.text;
        EXPECT_EQ(config->themes()[1].values.at(ACCENT_COLOR).value<QColor>(), QColor("#926BFF")) << c.text;
    }
}

TEST_F(UiConfigurationTest, DarknessAndContrastChooseTheCode)
{
    struct Case
    {
        const char* from;
        const char* op;
        bool arg;
        const char* to;
    };
    const Case cases[] = {
        { "dark", "contrast", true, "high_contrast_black" },
        { "light", "contrast", true, "high_contrast_white" },
        { "high_contrast_white", "contrast", false, "light" },
        { "high_contrast_white", "dark", true, "high_contrast_black" },
        { "high_contrast_black", "dark", false, "high_contrast_white" },
        { "dark", "dark", false, "light" },
    };
    for (const Case& c : cases) {
        const auto config = start();
        config->setCurrentTheme(c.from);
        // Following a desktop of the same darkness keeps the code.
        uitest::desktopTheme()->dark = config->isDarkMode();
        store(settingskeys::FOLLOW_SYSTEM_THEME, Val(true));
        if (std::string(c.op) == "contrast") {
            config->setIsHighContrast(c.arg);
        } else {
            config->setIsDarkMode(c.arg);
            EXPECT_FALSE(config->isFollowSystemTheme().val);
        }
        EXPECT_EQ(settingsInstance()->value(key(settingskeys::CURRENT_THEME_CODE)).toString(), c.to)
            << c.from << " " << c.op;
        EXPECT_EQ(config->currentTheme().codeKey, c.to);
        store(settingskeys::FOLLOW_SYSTEM_THEME, Val(false));
    }
}

TEST_F(UiConfigurationTest, UnknownThemeCodeKeepsTheCurrentTheme)
{
    const auto config = start();
    config->setCurrentTheme("dark");
    uitest::desktopTheme()->dark = true;
    store(settingskeys::FOLLOW_SYSTEM_THEME, Val(true));
    config->setCurrentTheme("sepia");
    EXPECT_EQ(settingsInstance()->value(key(settingskeys::CURRENT_THEME_CODE)).toString(), "sepia");
    EXPECT_FALSE(config->isFollowSystemTheme().val);
    EXPECT_EQ(config->currentTheme().codeKey, "dark");
    EXPECT_FALSE(config->isDarkMode());
    EXPECT_FALSE(config->isHighContrast());
    EXPECT_EQ(uitest::desktopTheme()->appliedCode, "sepia");
}

TEST_F(UiConfigurationTest, FollowingTheDesktopKeepsTheContrast)
{
    const auto config = start();
    config->setIsHighContrast(true);
    config->setFollowSystemTheme(true);
    EXPECT_TRUE(uitest::desktopTheme()->listening);
    uitest::desktopTheme()->switchTo(true);
    EXPECT_EQ(config->currentTheme().codeKey, "high_contrast_black");

    config->setFollowSystemTheme(false);
    EXPECT_FALSE(uitest::desktopTheme()->listening);
    uitest::desktopTheme()->switchTo(false);
    EXPECT_EQ(config->currentTheme().codeKey, "high_contrast_black");
}

// With the desktop followed, the start itself may change the theme code: its announcement must find
// the themes loaded, not an empty list.
TEST_F(UiConfigurationTest, FollowingTheDesktopAtStartAnnouncesALoadedTheme)
{
    store(settingskeys::FOLLOW_SYSTEM_THEME, Val(true));
    uitest::desktopTheme()->dark = true;

    auto config = std::make_unique<UiConfiguration>();
    struct Reader : public brio::async::Asyncable
    {
        std::vector<std::string> seen;
    } reader;
    config->currentThemeChanged().onReceive(&reader, [&]() {
        reader.seen.push_back(config->currentTheme().codeKey);
    });
    config->init();

    ASSERT_FALSE(reader.seen.empty());
    for (const std::string& code : reader.seen) {
        EXPECT_EQ(code, "dark");
    }
    EXPECT_EQ(config->currentTheme().codeKey, "dark");
}

TEST_F(UiConfigurationTest, FontSizesFollowTheBodySize)
{
    const auto config = start();
    const int rows[][5] = {
        { 10, 11, 13, 18, 26 },
        { 12, 14, 16, 22, 32 },
        { 14, 16, 18, 25, 37 },
        { 16, 18, 21, 29, 42 },
    };
    for (const auto& row : rows) {
        config->setFontSize(row[0]);
        for (int type = 0; type < 5; ++type) {
            EXPECT_EQ(config->fontSize(static_cast<FontSizeType>(type)), row[type]) << row[0] << " type " << type;
        }
        EXPECT_EQ(config->fontSize(static_cast<FontSizeType>(7)), row[0]);
        EXPECT_EQ(config->iconsFontSize(IconSizeType::Regular), row[0] + 4);
        EXPECT_EQ(config->iconsFontSize(IconSizeType::Toolbar), row[0] + 6);
    }

    // A hand-edited size that is no number reads as the default.
    store(settingskeys::FONT_SIZE, Val("large"));
    EXPECT_EQ(config->fontSize(FontSizeType::Body), 12);
    EXPECT_EQ(config->fontSize(FontSizeType::Title), 32);
    store(settingskeys::FONT_SIZE, Val("14"));
    EXPECT_EQ(config->fontSize(FontSizeType::Body), 14);
}

TEST_F(UiConfigurationTest, FontChangesSendTheirNotifications)
{
    const auto config = start();
    Counter counter;
    counter.count(config->fontChanged(), "font");
    counter.count(config->iconsFontChanged(), "icons");
    counter.count(config->musicalFontChanged(), "musical");
    counter.count(config->musicalTextFontChanged(), "musicalText");

    config->setFontSize(16);
    EXPECT_EQ(counter.events, (std::vector<std::string> { "font", "icons" }));
    counter.events.clear();

    store(settingskeys::ICONS_FONT_FAMILY, Val("Other Icons"));
    EXPECT_EQ(counter.events, (std::vector<std::string> { "icons" }));
    counter.events.clear();

    store(settingskeys::MUSICAL_TEXT_FONT_SIZE, Val(20));
    store(settingskeys::MUSICAL_FONT_SIZE, Val(30));
    EXPECT_EQ(counter.events, (std::vector<std::string> { "musicalText", "musical" }));
    counter.events.clear();

    // The music text font is not reset.
    config->resetFonts();
    EXPECT_EQ(config->fontSize(FontSizeType::Body), 12);
    EXPECT_EQ(config->iconsFontFamily(), "MarigoldIcon");
    EXPECT_EQ(config->musicalFontSize(), 24);
    EXPECT_EQ(config->musicalTextFontSize(), 20);
    store(settingskeys::MUSICAL_TEXT_FONT_SIZE, Val(12));

    // An unchanged value sends nothing.
    counter.events.clear();
    config->setFollowSystemTheme(false);
    config->setFontSize(12);
    EXPECT_TRUE(counter.events.empty());
}

TEST_F(UiConfigurationTest, MissingUserFontFallsBackOnceAtStart)
{
    store(settingskeys::FONT_FAMILY, Val("No Such Font Family 123"));
    loom::apptest::LogCapture log;
    const auto config = start();
    EXPECT_TRUE(log.contains("The user font \"No Such Font Family 123\""));
    EXPECT_TRUE(log.contains(" is missing, we will use the fallback font "));
    EXPECT_EQ(config->fontFamily(), config->defaultFontFamily());
    EXPECT_EQ(config->textFontFamilies(), QFontDatabase::families());
}

TEST_F(UiConfigurationTest, ColourDialogCustomColours)
{
    {
        QSettings qt(QSettings::UserScope, QStringLiteral("QtProject"), QString());
        qt.setValue("Qt/customColors/3", QColor(Qt::blue).rgb());
    }
    // The default is taken from Qt's store.
    const auto config = start();
    settingsInstance()->setLocalValue(
        key(settingskeys::CUSTOM_COLORS), settingsInstance()->defaultValue(key(settingskeys::CUSTOM_COLORS)));
    std::vector<QColor> colors = config->colorDialogCustomColors();
    ASSERT_EQ(colors.size(), 16u);
    for (size_t i = 0; i < colors.size(); ++i) {
        EXPECT_EQ(colors[i], i == 3 ? QColor(Qt::blue) : QColor(Qt::white)) << i;
    }

    const std::vector<QColor> five = { Qt::red, Qt::green, Qt::blue, Qt::black, Qt::yellow };
    config->setColorDialogCustomColors(five);
    EXPECT_EQ(config->colorDialogCustomColors(), five);

    // The program's own resources are not linked here.
    EXPECT_EQ(config->appIconPath(), "");
    config->setCustomPhysicalDpi(144.0);
    EXPECT_EQ(config->customPhysicalDpi(), 144.0);
}
