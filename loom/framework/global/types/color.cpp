#include "color.h"
#include "framework/global/types/numbers.h"

#include <algorithm>
#include <cmath>

using namespace loom;

namespace {
// Two hexadecimal digits at pos, or -1.
int hexByte(const std::string& text, size_t pos)
{
    const int high = numbers::hexDigitValue(text[pos]);
    const int low = numbers::hexDigitValue(text[pos + 1]);
    return high < 0 || low < 0 ? -1 : high * 16 + low;
}

void appendHex(std::string& out, int value)
{
    static const char DIGITS[] = "0123456789ABCDEF";
    out.push_back(DIGITS[(value >> 4) & 0xF]);
    out.push_back(DIGITS[value & 0xF]);
}
} // namespace

Color::Color(const QColor& color)
    : m_rgba(color.rgba())
    , m_valid(color.isValid())
{ }

Color::Color(const std::string& text)
{
    fromString(text);
}

Color::Color(const String& text)
{
    fromString(text.toStdString());
}

Color::Color(const char* text)
{
    if (text) {
        fromString(text);
    }
}

Color& Color::operator=(const QColor& color)
{
    m_rgba = color.rgba();
    m_valid = color.isValid();
    return *this;
}

void Color::setRed(int value)
{
    setComponents(value, green(), blue(), alpha());
}

void Color::setGreen(int value)
{
    setComponents(red(), value, blue(), alpha());
}

void Color::setBlue(int value)
{
    setComponents(red(), green(), value, alpha());
}

void Color::setAlpha(int value)
{
    setComponents(red(), green(), blue(), value);
}

void Color::applyTint(double factor)
{
    // Out-of-range results only need to stay out of range: clamping first keeps the conversion defined.
    const auto tinted = [factor](int c) {
        const double value = std::trunc(c + (255 - c) * factor);
        if (std::isnan(value) || value < 0) {
            return -1LL;
        }
        return value > 255 ? 256LL : static_cast<long long>(value);
    };
    setComponents(tinted(red()), tinted(green()), tinted(blue()), alpha());
}

Color Color::lightnessInverted() const
{
    const int r = red();
    const int g = green();
    const int b = blue();
    const int shift = 255 - (std::min({ r, g, b }) + std::max({ r, g, b }));

    Color result;
    result.setComponents(r + shift, g + shift, b + shift, alpha());
    return result;
}

std::string Color::text() const
{
    // Alpha goes first, as the reader and Qt expect, so that the text reads back to the same colour.
    std::string out = "#";
    if (alpha() != 255) {
        appendHex(out, alpha());
    }
    appendHex(out, red());
    appendHex(out, green());
    appendHex(out, blue());
    return out;
}

void Color::fromString(const std::string& text)
{
    m_valid = false;
    if (text.empty() || text[0] != '#') {
        return;
    }

    int a = 255;
    int r = 0;
    int g = 0;
    int b = 0;
    if (text.size() == 9) {
        a = hexByte(text, 1);
        r = hexByte(text, 3);
        g = hexByte(text, 5);
        b = hexByte(text, 7);
    } else if (text.size() == 7) {
        r = hexByte(text, 1);
        g = hexByte(text, 3);
        b = hexByte(text, 5);
    } else if (text.size() == 4) {
        const auto expand = [](int digit) { return digit < 0 ? -1 : digit * 17; };
        r = expand(numbers::hexDigitValue(text[1]));
        g = expand(numbers::hexDigitValue(text[2]));
        b = expand(numbers::hexDigitValue(text[3]));
    } else {
        return;
    }

    if (a < 0 || r < 0 || g < 0 || b < 0) {
        return;
    }
    setComponents(r, g, b, a);
}

void Color::setComponents(long long red, long long green, long long blue, long long alpha)
{
    const auto outOfRange = [](long long c) { return c < 0 || c > 255; };
    if (outOfRange(red) || outOfRange(green) || outOfRange(blue) || outOfRange(alpha)) {
        m_valid = false;
        return;
    }
    m_rgba = (static_cast<uint32_t>(alpha) << 24) | (static_cast<uint32_t>(red) << 16)
        | (static_cast<uint32_t>(green) << 8) | static_cast<uint32_t>(blue);
    m_valid = true;
}
