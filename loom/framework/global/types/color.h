#pragma once

#include <cstdint>
#include <string>

#include <QColor>

#include "framework/global/types/string.h"

namespace loom {
// An 8-bit RGBA colour packed like QRgb (alpha in the top byte) with a validity flag. Its text form is
// "#RRGGBB", or "#AARRGGBB" when it is not opaque.
class Color
{
public:
    Color() = default;
    Color(const QColor& color);
    Color(const std::string& text);
    Color(const String& text);
    Color(const char* text);

    Color& operator=(const QColor& color);

    bool isValid() const { return m_valid; }

    int red() const { return (m_rgba >> 16) & 0xFF; }
    int green() const { return (m_rgba >> 8) & 0xFF; }
    int blue() const { return m_rgba & 0xFF; }
    int alpha() const { return (m_rgba >> 24) & 0xFF; }

    // A component outside 0..255 makes the colour invalid and leaves the stored colour as it was.
    void setRed(int value);
    void setGreen(int value);
    void setBlue(int value);
    void setAlpha(int value);

    // Moves red, green and blue towards white: 0 keeps the colour, 1 gives white.
    void applyTint(double factor);
    // Mirrors the lightness, keeping hue and saturation.
    Color lightnessInverted() const;

    QColor toQColor() const { return QColor::fromRgba(m_rgba); }
    std::string text() const;

    bool operator==(const Color& other) const { return m_rgba == other.m_rgba && m_valid == other.m_valid; }
    bool operator!=(const Color& other) const { return !operator==(other); }
    bool operator<(const Color& other) const { return m_rgba < other.m_rgba; }

private:
    void fromString(const std::string& text);
    void setComponents(long long red, long long green, long long blue, long long alpha);

    uint32_t m_rgba = 0xFF000000;
    bool m_valid = false;
};
} // namespace loom
