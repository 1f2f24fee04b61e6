#include "DecimalChars.h"

#include <cerrno>
#include <limits>
#include <system_error>
#include <type_traits>

#include <fast_float/fast_float.h>

namespace {
template<typename T>
constexpr int uncheckedDigits()
{
    if constexpr (sizeof(T) == 2) {
        return 4;
    } else if constexpr (sizeof(T) == 4) {
        return 9;
    } else if constexpr (std::is_signed_v<T>) {
        return 18;
    } else {
        return 19;
    }
}

template<typename T>
ParseCharsResult parseInteger(const char* first, const char* last, T& value) noexcept
{
    if (!first || first >= last) {
        return { first, EINVAL };
    }
    const char* p = first;
    bool negative = false;
    if (*p == '-') {
        if constexpr (!std::is_signed_v<T>) {
            return { first, EINVAL };
        }
        negative = true;
        ++p;
    }
    if (p == last || *p < '0' || *p > '9') {
        return { first, EINVAL };
    }
    using Magnitude = std::make_unsigned_t<T>;
    const Magnitude maximum = Magnitude(std::numeric_limits<T>::max()) + (negative ? 1 : 0);

    Magnitude accumulated = 0;
    // These many digits always fit, so they skip the overflow check.
    const char* uncheckedEnd = last - p > uncheckedDigits<T>() ? p + uncheckedDigits<T>() : last;
    for (; p < uncheckedEnd && *p >= '0' && *p <= '9'; ++p) {
        accumulated = Magnitude(accumulated * 10 + Magnitude(*p - '0'));
    }
    for (; p < last && *p >= '0' && *p <= '9'; ++p) {
        const auto digit = Magnitude(*p - '0');
        if (accumulated > (maximum - digit) / 10) {
            return { p, ERANGE };
        }
        accumulated = Magnitude(accumulated * 10 + digit);
    }
    if constexpr (std::is_signed_v<T>) {
        // Negating in the unsigned type keeps the most negative value representable.
        value = negative ? T(Magnitude(0) - accumulated) : T(accumulated);
    } else {
        value = accumulated;
    }
    return { p, 0 };
}

template<typename T>
ParseCharsResult parseFloat(const char* first, const char* last, T& value) noexcept
{
    if (!first || first >= last) {
        return { first, EINVAL };
    }
    const fast_float::parse_options options { fast_float::chars_format::general, '.' };
    const auto result = fast_float::from_chars_advanced(first, last, value, options);
    int error = 0;
    if (result.ec == std::errc::invalid_argument) {
        error = EINVAL;
    } else if (result.ec == std::errc::result_out_of_range) {
        error = ERANGE;
    }
    return { result.ptr, error };
}
} // namespace

ParseCharsResult ParseDecimalChars(const char* first, const char* last, bool& value) noexcept
{
    if (!first || first >= last) {
        return { first, EINVAL };
    }
    if (*first == '0' || *first == '1') {
        value = *first == '1';
        return { first + 1, 0 };
    }
    return { first, EINVAL };
}

ParseCharsResult ParseDecimalChars(const char* first, const char* last, short& value) noexcept
{
    return parseInteger(first, last, value);
}

ParseCharsResult ParseDecimalChars(const char* first, const char* last, unsigned short& value) noexcept
{
    return parseInteger(first, last, value);
}

ParseCharsResult ParseDecimalChars(const char* first, const char* last, int& value) noexcept
{
    return parseInteger(first, last, value);
}

ParseCharsResult ParseDecimalChars(const char* first, const char* last, unsigned int& value) noexcept
{
    return parseInteger(first, last, value);
}

ParseCharsResult ParseDecimalChars(const char* first, const char* last, long& value) noexcept
{
    return parseInteger(first, last, value);
}

ParseCharsResult ParseDecimalChars(const char* first, const char* last, unsigned long& value) noexcept
{
    return parseInteger(first, last, value);
}

ParseCharsResult ParseDecimalChars(const char* first, const char* last, long long& value) noexcept
{
    return parseInteger(first, last, value);
}

ParseCharsResult ParseDecimalChars(const char* first, const char* last, unsigned long long& value) noexcept
{
    return parseInteger(first, last, value);
}

ParseCharsResult ParseDecimalChars(const char* first, const char* last, float& value) noexcept
{
    return parseFloat(first, last, value);
}

ParseCharsResult ParseDecimalChars(const char* first, const char* last, double& value) noexcept
{
    return parseFloat(first, last, value);
}
