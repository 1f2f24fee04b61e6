#include "numbers.h"

#include <algorithm>
#include <charconv>
#include <clocale>
#include <cstdlib>
#include <locale.h>
#include <vector>

#include "framework/global/types/string.h"

using namespace loom;

namespace {
locale_t cLocale()
{
    static const locale_t locale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return locale;
}

void setOk(bool* ok, bool value)
{
    if (ok) {
        *ok = value;
    }
}
} // namespace

long numbers::parseLong(std::string_view text, bool* ok, int base)
{
    if (text.empty()) {
        setOk(ok, false);
        return 0;
    }
    // strtol needs a terminated text; views may point into larger buffers.
    const std::string terminated(text);
    char* end = nullptr;
    const long value = strtol_l(terminated.c_str(), &end, base, cLocale());
    if (end != terminated.c_str() + terminated.size()) {
        setOk(ok, false);
        return 0;
    }
    setOk(ok, true);
    return value;
}

double numbers::parseDouble(std::string_view text, bool* ok)
{
    const std::string terminated(text);
    char* end = nullptr;
    const double value = strtod_l(terminated.c_str(), &end, cLocale());
    if (end == terminated.c_str()) {
        setOk(ok, false);
        return 0.0;
    }
    setOk(ok, true);
    return value;
}

std::string numbers::formatDouble(double value, int prec)
{
    prec = std::clamp(prec, 0, 1100);
    // Fixed notation of the largest double has 309 integer digits.
    std::vector<char> buffer(static_cast<size_t>(prec) + 330);
    const auto result
        = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, std::chars_format::fixed, prec);
    std::string text(buffer.data(), result.ptr);
    if (text.find('.') != std::string::npos && !text.empty() && text.back() == '0') {
        text.erase(text.find_last_not_of('0') + 1);
    }
    if (!text.empty() && text.back() == '.') {
        text.pop_back();
    }
    if (text == "-0") {
        text = "0";
    }
    return text;
}

double loom::roundToPrecision(double value, int precision)
{
    return String::number(value, precision).toDouble();
}
