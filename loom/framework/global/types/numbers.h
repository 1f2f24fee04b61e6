#pragma once

#include <string>
#include <string_view>

namespace loom {
// The double that fixed-notation output at the given number of decimals reads back as.
double roundToPrecision(double value, int precision);

namespace numbers {
// The value of one hexadecimal digit in either case, or -1 for any other character.
constexpr int hexDigitValue(int c)
{
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

// Number texts in the "C" conventions whatever the process locale; the locale is never switched.
// Integers must take the whole text (as strtol reads it); doubles need only a leading number (as strtod).
long parseLong(std::string_view text, bool* ok, int base);
double parseDouble(std::string_view text, bool* ok);
// Fixed notation with prec decimals, trailing zeros and a trailing point removed, "-0" written as "0".
std::string formatDouble(double value, int prec);
} // namespace numbers
} // namespace loom
