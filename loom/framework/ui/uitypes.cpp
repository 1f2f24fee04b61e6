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

const std::array<NavigationCommandText, 16> loom::ui::NAVIGATION_COMMANDS = { {
    { "command://navigation/escape", "Escape", "Navigate escape" },
    { "command://navigation/next-section", "Next section", "Navigate next section" },
    { "command://navigation/prev-section", "Previous section", "Navigate previous section" },
    { "command://navigation/next-panel", "Next panel", "Navigate next panel" },
    { "command://navigation/prev-panel", "Previous panel", "Navigate previous panel" },
    { "command://navigation/next-tab", "Next tab", "Navigate next tab" },
    { "command://navigation/prev-tab", "Previous tab", "Navigate previous tab" },
    { "command://navigation/right", "Right", "Navigate right" },
    { "command://navigation/left", "Left", "Navigate left" },
    { "command://navigation/up", "Up", "Navigate up" },
    { "command://navigation/down", "Down", "Navigate down" },
    { "command://navigation/first-control", "First control", "Navigate first control" },
    { "command://navigation/last-control", "Last control", "Navigate last control" },
    { "command://navigation/nextrow-control", "Next row control", "Navigate next row control" },
    { "command://navigation/prevrow-control", "Previous row control", "Navigate previous row control" },
    { "command://navigation/trigger-control", "Trigger control", "Navigate trigger control" },
} };

const std::array<NavigationActionText, 17> loom::ui::NAVIGATION_ACTIONS = { {
    { "nav-dev-show-controls", "any" },
    { "nav-next-section", "any" },
    { "nav-prev-section", "any" },
    { "nav-next-panel", "any" },
    { "nav-prev-panel", "any" },
    { "nav-next-tab", "any" },
    { "nav-prev-tab", "any" },
    { "nav-right", "not-project-focused" },
    { "nav-left", "not-project-focused" },
    { "nav-up", "not-project-focused" },
    { "nav-down", "not-project-focused" },
    { "nav-escape", "disabled" },
    { "nav-trigger-control", "not-project-focused" },
    { "nav-first-control", "not-project-focused" },
    { "nav-last-control", "not-project-focused" },
    { "nav-nextrow-control", "not-project-focused" },
    { "nav-prevrow-control", "not-project-focused" },
} };

const std::array<int, 9> loom::ui::INITIAL_LETTER_NAVIGATION_KEYS
    = { Qt::Key_Enter, Qt::Key_Return, Qt::Key_Up, Qt::Key_Down, Qt::Key_Left, Qt::Key_Right, Qt::Key_Tab,
          Qt::Key_PageUp, Qt::Key_PageDown };
