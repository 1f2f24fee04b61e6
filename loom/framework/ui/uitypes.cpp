#include "framework/ui/uitypes.h"

using namespace loom::ui;

namespace {
struct StyleKeyNames
{
    ThemeStyleKey key;
    std::string_view name;
    std::string_view fileKey;
};

constexpr std::array<StyleKeyNames, THEME_STYLE_KEY_COUNT> STYLE_KEYS = { {
    { BACKGROUND_PRIMARY_COLOR, "backgroundPrimaryColor", "background_primary_color" },
    { BACKGROUND_SECONDARY_COLOR, "backgroundSecondaryColor", "background_secondary_color" },
    { BACKGROUND_TERTIARY_COLOR, "backgroundTertiaryColor", "background_tertiary_color" },
    { BACKGROUND_QUARTERNARY_COLOR, "backgroundQuarternaryColor", "background_quarternary_color" },
    { POPUP_BACKGROUND_COLOR, "popupBackgroundColor", "popup_background_color" },
    { PROJECT_TAB_COLOR, "projectTabColor", "project_tab_color" },
    { TEXT_FIELD_COLOR, "textFieldColor", "text_field_color" },
    { ACCENT_COLOR, "accentColor", "accent_color" },
    { STROKE_COLOR, "strokeColor", "stroke_color" },
    { STROKE_SECONDARY_COLOR, "strokeSecondaryColor", "stroke_secondary_color" },
    { BUTTON_COLOR, "buttonColor", "button_color" },
    { FONT_PRIMARY_COLOR, "fontPrimaryColor", "font_primary_color" },
    { FONT_SECONDARY_COLOR, "fontSecondaryColor", "font_secondary_color" },
    { LINK_COLOR, "linkColor", "link_color" },
    { FOCUS_COLOR, "focusColor", "focus_color" },
    { WHITE_COLOR, "whiteColor", "white_color" },
    { BLACK_COLOR, "blackColor", "black_color" },
    { PLAY_COLOR, "playColor", "play_color" },
    { RECORD_COLOR, "recordColor", "record_color" },
    { BORDER_WIDTH, "borderWidth", "border_width" },
    { NAVIGATION_CONTROL_BORDER_WIDTH, "navigationControlBorderWidth", "navigation_control_border_width" },
    { ACCENT_OPACITY_NORMAL, "accentOpacityNormal", "accent_opacity_normal" },
    { ACCENT_OPACITY_HOVER, "accentOpacityHover", "accent_opacity_hover" },
    { ACCENT_OPACITY_HIT, "accentOpacityHit", "accent_opacity_hit" },
    { BUTTON_OPACITY_NORMAL, "buttonOpacityNormal", "button_opacity_normal" },
    { BUTTON_OPACITY_HOVER, "buttonOpacityHover", "button_opacity_hover" },
    { BUTTON_OPACITY_HIT, "buttonOpacityHit", "button_opacity_hit" },
    { ITEM_OPACITY_DISABLED, "itemOpacityDisabled", "item_opacity_disabled" },
} };
} // namespace

std::string_view loom::ui::themeStyleKeyName(ThemeStyleKey key)
{
    for (const StyleKeyNames& k : STYLE_KEYS) {
        if (k.key == key) {
            return k.name;
        }
    }
    return {};
}

std::string_view loom::ui::themeStyleKeyFileKey(ThemeStyleKey key)
{
    for (const StyleKeyNames& k : STYLE_KEYS) {
        if (k.key == key) {
            return k.fileKey;
        }
    }
    return {};
}

ThemeStyleKey loom::ui::themeStyleKeyFromName(std::string_view name)
{
    for (const StyleKeyNames& k : STYLE_KEYS) {
        if (k.name == name) {
            return k.key;
        }
    }
    return UNKNOWN;
}

const char* loom::ui::builtInThemeTitle(const std::string& code)
{
    if (code == LIGHT_THEME_CODE) {
        return "Light";
    }
    if (code == DARK_THEME_CODE) {
        return "Dark";
    }
    if (code == HIGH_CONTRAST_WHITE_THEME_CODE) {
        return "White";
    }
    if (code == HIGH_CONTRAST_BLACK_THEME_CODE) {
        return "Black";
    }
    return "";
}

QString loom::ui::themeFilePath(const std::string& code)
{
    return QStringLiteral(":/configs/") + QString::fromStdString(code) + QStringLiteral(".cfg");
}
const std::array<int, 9> loom::ui::INITIAL_LETTER_NAVIGATION_KEYS
    = { Qt::Key_Enter, Qt::Key_Return, Qt::Key_Up, Qt::Key_Down, Qt::Key_Left, Qt::Key_Right, Qt::Key_Tab,
          Qt::Key_PageUp, Qt::Key_PageDown };
