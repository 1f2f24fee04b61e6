#pragma once

#include <string>
#include <string_view>

namespace loom {
// The double that fixed-notation output at the given number of decimals reads back as.
double roundToPrecision(double value, int precision);

namespace numbers {
// Number texts in the "C" conventions whatever the process locale; the locale is never switched.
// Integers must take the whole text (as strtol reads it); doubles need only a leading number (as strtod).
long parseLong(std::string_view text, bool* ok, int base);
double parseDouble(std::string_view text, bool* ok);
// Fixed notation with prec decimals, trailing zeros and a trailing point removed, "-0" written as "0".
std::string formatDouble(double value, int prec);
} // namespace numbers
} // namespace loom
