#pragma once

#include <string>

#include <QVariantMap>

#include "framework/ui/uitypes.h"

namespace loom::ui {
// The stored name of a style key; the empty name for a key that has none (logged).
const std::string& themeStyleKeyToString(ThemeStyleKey key);

// A theme to and from its map form: "codeKey", "title" and one entry per style value under the key's
// name. Built-in themes get their translated titles. Values pass unchanged both ways.
class ThemeConverter
{
public:
    static QVariantMap toMap(const ThemeInfo& theme);
    static ThemeInfo fromMap(const QVariantMap& map);
};
} // namespace loom::ui
