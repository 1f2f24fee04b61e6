#include "framework/ui/internal/themeconverter.h"

#include <array>

#include <QCoreApplication>

#include "brio/logger/log.h"

using namespace loom::ui;

namespace {
struct KeyName
{
    ThemeStyleKey key;
    std::string name;
};

// Searched from the top; the unknown key owns the empty name. The names are those of the style keys.
const std::array<KeyName, THEME_STYLE_KEY_COUNT + 1>& keyNames()
{
    static const auto table = []() {
        std::array<KeyName, THEME_STYLE_KEY_COUNT + 1> t;
        t[0] = KeyName { UNKNOWN, std::string() };
        for (int k = 0; k < THEME_STYLE_KEY_COUNT; ++k) {
            const auto key = static_cast<ThemeStyleKey>(k);
            t[k + 1] = KeyName { key, std::string(themeStyleKeyName(key)) };
        }
        return t;
    }();
    return table;
}

const char* builtInTitle(const std::string& code)
{
    if (code == LIGHT_THEME_CODE) {
        return QT_TRANSLATE_NOOP("ui", "Light");
    }
    if (code == DARK_THEME_CODE) {
        return QT_TRANSLATE_NOOP("ui", "Dark");
    }
    if (code == HIGH_CONTRAST_WHITE_THEME_CODE) {
        return QT_TRANSLATE_NOOP("ui", "White");
    }
    if (code == HIGH_CONTRAST_BLACK_THEME_CODE) {
        return QT_TRANSLATE_NOOP("ui", "Black");
    }
    return nullptr;
}
} // namespace

const std::string& loom::ui::themeStyleKeyToString(ThemeStyleKey key)
{
    for (const KeyName& row : keyNames()) {
        if (row.key == key) {
            return row.name;
        }
    }
    brio::logger::failedCheck(BRIO_FUNC_TAG,
        QStringLiteral("not found string key for enum key: %1").arg(int(key)).toStdString().c_str(), __FILE__,
        __LINE__);
    static const std::string empty;
    return empty;
}

QVariantMap ThemeConverter::toMap(const ThemeInfo& theme)
{
    QVariantMap map;
    map["codeKey"] = QString::fromStdString(theme.codeKey);
    const char* title = builtInTitle(theme.codeKey);
    map["title"] = title ? QCoreApplication::translate("ui", title) : QString::fromStdString(theme.title);
    for (const auto& [key, value] : theme.values) {
        map[QString::fromStdString(themeStyleKeyToString(key))] = value;
    }
    return map;
}

ThemeInfo ThemeConverter::fromMap(const QVariantMap& map)
{
    ThemeInfo theme;
    theme.codeKey = map.value("codeKey").toString().toStdString();
    theme.title = map.value("title").toString().toStdString();
    for (auto it = map.cbegin(); it != map.cend(); ++it) {
        const std::string name = it.key().toStdString();
        for (const KeyName& row : keyNames()) {
            if (row.name == name) {
                if (row.key != UNKNOWN) {
                    theme.values[row.key] = it.value();
                }
                break;
            }
        }
    }
    return theme;
}
