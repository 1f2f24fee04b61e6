#pragma once

#include <array>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include <QObject>
#include <QString>
#include <QVariant>
#include <QVariantMap>

#include "brio/async/channel.h"

namespace loom::ui {
// The style values of a theme. Keys 0 to 18 are colours, 19 and 20 widths, 21 to 27 opacities.
enum ThemeStyleKey {
    UNKNOWN = -1,

    BACKGROUND_PRIMARY_COLOR = 0,
    BACKGROUND_SECONDARY_COLOR,
    BACKGROUND_TERTIARY_COLOR,
    BACKGROUND_QUARTERNARY_COLOR,
    POPUP_BACKGROUND_COLOR,
    PROJECT_TAB_COLOR,
    TEXT_FIELD_COLOR,
    ACCENT_COLOR,
    STROKE_COLOR,
    STROKE_SECONDARY_COLOR,
    BUTTON_COLOR,
    FONT_PRIMARY_COLOR,
    FONT_SECONDARY_COLOR,
    LINK_COLOR,
    FOCUS_COLOR,
    WHITE_COLOR,
    BLACK_COLOR,
    PLAY_COLOR,
    RECORD_COLOR,

    BORDER_WIDTH,
    NAVIGATION_CONTROL_BORDER_WIDTH,

    ACCENT_OPACITY_NORMAL,
    ACCENT_OPACITY_HOVER,
    ACCENT_OPACITY_HIT,
    BUTTON_OPACITY_NORMAL,
    BUTTON_OPACITY_HOVER,
    BUTTON_OPACITY_HIT,
    ITEM_OPACITY_DISABLED,
};

inline constexpr int THEME_STYLE_KEY_COUNT = 28;
inline constexpr int LAST_COLOR_STYLE_KEY = RECORD_COLOR;

// The name of a key (as in a theme's variant map and the theme script object), and its key in theme
// files. UNKNOWN and the empty name belong to each other.
std::string_view themeStyleKeyName(ThemeStyleKey key);
std::string_view themeStyleKeyFileKey(ThemeStyleKey key);
ThemeStyleKey themeStyleKeyFromName(std::string_view name);

struct ThemeInfo
{
    std::string codeKey;
    std::string title;
    std::map<ThemeStyleKey, QVariant> values;
    // Every entry of the theme's file under its file key.
    QVariantMap extra;
};
using ThemeList = std::vector<ThemeInfo>;

inline constexpr const char* LIGHT_THEME_CODE = "light";
inline constexpr const char* DARK_THEME_CODE = "dark";
inline constexpr const char* HIGH_CONTRAST_WHITE_THEME_CODE = "high_contrast_white";
inline constexpr const char* HIGH_CONTRAST_BLACK_THEME_CODE = "high_contrast_black";

inline const std::array<std::string, 4>& allStandardThemeCodes()
{
    static const std::array<std::string, 4> codes
        = { LIGHT_THEME_CODE, DARK_THEME_CODE, HIGH_CONTRAST_WHITE_THEME_CODE, HIGH_CONTRAST_BLACK_THEME_CODE };
    return codes;
}

// The built-in title of a built-in code, untranslated (context "ui"); empty for any other code.
const char* builtInThemeTitle(const std::string& code);

// ":/configs/<code>.cfg"
QString themeFilePath(const std::string& code);

enum FontSizeType {
    Body = 0,
    LargeBody = 1,
    Tab = 2,
    Header = 3,
    Title = 4,
};

enum IconSizeType {
    Regular = 0,
    Toolbar = 1,
};

// A value with the notification sent when it changes; copies share the notification.
template<class T>
struct NotifiedValue
{
    T val = T();
    brio::async::Notification notification;
};

// The layout of one configurable toolbar.
struct ToolConfig
{
    struct Item
    {
        std::string action; // empty for a separator
        bool show = true;

        bool operator==(const Item& other) const = default;
    };

    std::vector<Item> items;

    bool isValid() const { return !items.empty(); }
    bool operator==(const ToolConfig& other) const = default;
};

namespace settingskeys {
inline constexpr const char* MODULE = "ui";
inline constexpr const char* THEMES = "ui/application/themes";
inline constexpr const char* CURRENT_THEME_CODE = "ui/application/currentThemeCode";
inline constexpr const char* CUSTOM_COLORS = "ui/application/customColors";
inline constexpr const char* FOLLOW_SYSTEM_THEME = "ui/application/followSystemTheme";
inline constexpr const char* FONT_FAMILY = "ui/theme/fontFamily";
inline constexpr const char* FONT_SIZE = "ui/theme/fontSize";
inline constexpr const char* ICONS_FONT_FAMILY = "ui/theme/iconsFontFamily";
inline constexpr const char* MUSICAL_FONT_FAMILY = "ui/theme/musicalFontFamily";
inline constexpr const char* MUSICAL_FONT_SIZE = "ui/theme/musicalFontSize";
inline constexpr const char* MUSICAL_TEXT_FONT_FAMILY = "ui/theme/musicalTextFontFamily";
inline constexpr const char* MUSICAL_TEXT_FONT_SIZE = "ui/theme/musicalTextFontSize";
} // namespace settingskeys

// Graphics APIs as Qt numbers them (QSGRendererInterface::GraphicsApi).
enum class GraphicsApi {
    Default = 0,
    Software = 1,
    OpenVG = 2,
    OpenGL = 3,
    Direct3D11 = 4,
    Vulkan = 5,
    Metal = 6,
    Null = 7,
};

// In the order the graphics set-up moves from one to the next.
inline constexpr std::array<GraphicsApi, 2> ALLOWED_APIS = { GraphicsApi::OpenGL, GraphicsApi::Software };

// Substrings of Qt's rendering messages that mean the graphics API does not work here.
inline constexpr std::array<std::string_view, 4> GRAPHICS_PROBLEM_TEXTS = {
    "Failed to build graphics pipeline state",
    "Failed to create RHI",
    "Failed to build texture render target for layer",
    "Framebuffer incomplete:",
};

inline constexpr const char* UI_CTX_ANY = "UiCtxAny";

// Keys that end an initial-letter search and pass on unhandled.
extern const std::array<int, 9> INITIAL_LETTER_NAVIGATION_KEYS;

inline constexpr const char* ICON_FONT_PATH = ":/ui/data/MarigoldIcon.ttf";
inline constexpr const char* ICON_FONT_FAMILY = "MarigoldIcon";

// Code points of the icon font; NONE is no icon.
class IconCode
{
    Q_GADGET

public:
    enum class Code : char16_t {
        SMALL_ARROW_UP = 0xEF10,
        SMALL_ARROW_DOWN = 0xEF12,
        PLUS = 0xEF2A,
        MINUS = 0xEF2B,
        TICK_RIGHT_ANGLE = 0xEF31,
        TOOLBAR_GRIP = 0xF3A2,

        NONE = 0xFFFF,
    };
    Q_ENUM(Code)
};
} // namespace loom::ui
