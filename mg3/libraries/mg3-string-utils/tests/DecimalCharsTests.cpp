#include "DecimalChars.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>

namespace {
template<typename T>
std::string formatted(T value, size_t size = 32)
{
    std::string buffer(size, '#');
    const auto result = FormatDecimalChars(buffer.data(), buffer.data() + size, value);
    EXPECT_EQ(result.error, 0);
    return std::string(buffer.data(), result.position);
}

template<typename T>
std::string formatted(int digits, T value, size_t size = 32)
{
    std::string buffer(size, '#');
    const auto result = FormatDecimalChars(buffer.data(), buffer.data() + size, digits, value);
    if (result.error) {
        return "EOVERFLOW";
    }
    return std::string(buffer.data(), result.position);
}
} // namespace

TEST(FormatDecimalChars, Integers)
{
    EXPECT_EQ(formatted(int64_t(0)), "0");
    EXPECT_EQ(formatted(int64_t(-1)), "-1");
    EXPECT_EQ(formatted(std::numeric_limits<int64_t>::min()), "-9223372036854775808");
    EXPECT_EQ(formatted(std::numeric_limits<int64_t>::max()), "9223372036854775807");
    EXPECT_EQ(formatted(std::numeric_limits<uint64_t>::max()), "18446744073709551615");
    for (uint64_t value = 1, digits = 1; digits <= 19; value *= 10, ++digits) {
        EXPECT_EQ(formatted(value), std::to_string(value));
        EXPECT_EQ(formatted(value - 1), std::to_string(value - 1));
        EXPECT_EQ(formatted(value * 9 + value / 2), std::to_string(value * 9 + value / 2));
    }
}

TEST(FormatDecimalChars, IntegerBufferMustHoldTheWholeText)
{
    char buffer[20];
    auto fits = FormatDecimalChars(buffer, buffer + 20, std::numeric_limits<uint64_t>::max());
    EXPECT_EQ(fits.error, 0);
    EXPECT_EQ(fits.position, buffer + 20);

    auto tooSmall = FormatDecimalChars(buffer, buffer + 19, std::numeric_limits<uint64_t>::max());
    EXPECT_EQ(tooSmall.error, EOVERFLOW);
    EXPECT_EQ(tooSmall.position, buffer + 19);

    EXPECT_EQ(FormatDecimalChars(buffer, buffer + 2, int64_t(-10)).error, EOVERFLOW);
    EXPECT_EQ(FormatDecimalChars(buffer, buffer + 3, int64_t(-10)).error, 0);
    EXPECT_EQ(FormatDecimalChars(buffer, buffer, int64_t(1)).error, EOVERFLOW);
    EXPECT_EQ(FormatDecimalChars(nullptr, nullptr, uint64_t(1)).error, EOVERFLOW);
}

TEST(FormatDecimalChars, ShortestDoubles)
{
    const struct
    {
        double value;
        const char* text;
    } cases[] = {
        { 1.0, "1" },
        { 0.5, "0.5" },
        { 0.0001, "0.0001" },
        { 0.00001, "1e-05" },
        { 123456789012345.0, "123456789012345" },
        { 1e15, "1e+15" },
        { 1e100, "1e+100" },
        { 0.1, "0.1" },
        { -2.5, "-2.5" },
        { -0.0, "0" },
        { 100.0, "100" },
        { 1234.5678, "1234.5678" },
        { 1.7976931348623157e308, "1.7976931348623157e+308" },
        { 5e-324, "5e-324" },
        { -2.2250738585072014e-308, "-2.2250738585072014e-308" },
        { 9007199254740993.0, "9.007199254740992e+15" },
    };
    for (const auto& c : cases) {
        EXPECT_EQ(formatted(-1, c.value), c.text) << c.text;
    }
}

TEST(FormatDecimalChars, FixedFractionDigitsAreTruncated)
{
    const struct
    {
        double value;
        int digits;
        const char* text;
    } cases[] = {
        { 3.14, 1, "3.1" },
        { 2.5, 0, "2" },
        { 1.5003, 2, "1.50" },
        { 0.123, 2, "0.123" },
        { 0.001, 2, "1e-03" },
        { 0.5, 0, "5e-01" },
        { 2.0, 3, "2" },
        { 1.999, 2, "1.99" },
        { 12.75, -1, "12.75" },
        { 0.5, 2, "0.5" },
    };
    for (const auto& c : cases) {
        EXPECT_EQ(formatted(c.digits, c.value), c.text) << c.value << " " << c.digits;
    }
}

TEST(FormatDecimalChars, FloatsUseTheirOwnPrecision)
{
    EXPECT_EQ(formatted(-1, 1.1f), "1.1");
    EXPECT_EQ(formatted(-1, std::numeric_limits<float>::max()), "3.4028235e+38");
    EXPECT_EQ(formatted(-1, std::numeric_limits<float>::denorm_min()), "1e-45");
    EXPECT_EQ(formatted(-1, -0.25f), "-0.25");
}

TEST(FormatDecimalChars, LongestDoubleNeedsTwentyFiveCharacters)
{
    EXPECT_EQ(formatted(-1, -2.2250738585072014e-308, 24), "EOVERFLOW");
    EXPECT_EQ(formatted(-1, -2.2250738585072014e-308, 25), "-2.2250738585072014e-308");
    EXPECT_EQ(formatted(-1, 0.5, 2), "EOVERFLOW");
    EXPECT_EQ(formatted(-1, 0.5, 3), "0.5");
    EXPECT_EQ(formatted(-1, 100.0, 3), "100");
}

TEST(FormatDecimalChars, NonFiniteValuesReadBack)
{
    for (double value : { std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
             std::numeric_limits<double>::quiet_NaN() }) {
        const std::string text = formatted(-1, value);
        double back = 0;
        const auto result = ParseDecimalChars(text.data(), text.data() + text.size(), back);
        EXPECT_EQ(result.error, 0) << text;
        EXPECT_EQ(result.position, text.data() + text.size());
        EXPECT_EQ(std::isnan(back), std::isnan(value));
        if (!std::isnan(value)) {
            EXPECT_EQ(back, value);
        }
    }
}

namespace {
struct ParseCase
{
    const char* text;
    long long expected; // the value when error is 0
    int error;
    int consumed; // characters consumed, or the offset of the error
};

template<typename T>
void checkIntegers(std::initializer_list<ParseCase> cases)
{
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const std::string text = c.text;
        T value = T(42);
        const auto result = ParseDecimalChars(text.data(), text.data() + text.size(), value);
        EXPECT_EQ(result.error, c.error);
        EXPECT_EQ(result.position - text.data(), c.consumed);
        EXPECT_EQ(value, c.error ? T(42) : T(c.expected)) << "an error leaves the value alone";
    }
}
} // namespace

TEST(ParseDecimalChars, Integers)
{
    checkIntegers<int>({
        { "123abc", 123, 0, 3 },
        { "-0", 0, 0, 2 },
        { "-", 0, EINVAL, 0 },
        { "+5", 0, EINVAL, 0 },
        { " 5", 0, EINVAL, 0 },
        { ":5", 0, EINVAL, 0 },
        { "", 0, EINVAL, 0 },
        { "2147483647", 2147483647, 0, 10 },
        { "-2147483648", -2147483648LL, 0, 11 },
        { "2147483648", 0, ERANGE, 9 },
        { "0000000000000000000012", 12, 0, 22 },
    });
    checkIntegers<short>({
        { "-32768", -32768, 0, 6 },
        { "32767", 32767, 0, 5 },
        { "32768", 0, ERANGE, 4 },
    });
    checkIntegers<unsigned short>({
        { "65535", 65535, 0, 5 },
        { "65536", 0, ERANGE, 4 },
        { "-5", 0, EINVAL, 0 },
    });
    checkIntegers<unsigned int>({
        { "4294967295", 4294967295LL, 0, 10 },
        { "4294967296", 0, ERANGE, 9 },
    });
    checkIntegers<long long>({
        { "-9223372036854775808", std::numeric_limits<long long>::min(), 0, 20 },
        { "9223372036854775808", 0, ERANGE, 18 },
    });
    checkIntegers<long>({
        { "9223372036854775807x", std::numeric_limits<long>::max(), 0, 19 },
    });
}

TEST(ParseDecimalChars, UnsignedSixtyFourBitLimits)
{
    const std::string max = "18446744073709551615";
    unsigned long long value = 0;
    auto result = ParseDecimalChars(max.data(), max.data() + max.size(), value);
    EXPECT_EQ(result.error, 0);
    EXPECT_EQ(value, std::numeric_limits<unsigned long long>::max());

    const std::string over = "18446744073709551616";
    unsigned long parsed = 7;
    result = ParseDecimalChars(over.data(), over.data() + over.size(), parsed);
    EXPECT_EQ(result.error, ERANGE);
    EXPECT_EQ(result.position, over.data() + 19);
    EXPECT_EQ(parsed, 7u);
}

TEST(ParseDecimalChars, Booleans)
{
    for (const auto& c : std::initializer_list<ParseCase> { { "1x", 1, 0, 1 }, { "0", 0, 0, 1 },
             { "true", 0, EINVAL, 0 }, { "", 0, EINVAL, 0 }, { "2", 0, EINVAL, 0 } }) {
        SCOPED_TRACE(c.text);
        const std::string text = c.text;
        bool value = false;
        if (c.error) {
            value = true;
        }
        const auto result = ParseDecimalChars(text.data(), text.data() + text.size(), value);
        EXPECT_EQ(result.error, c.error);
        EXPECT_EQ(result.position - text.data(), c.consumed);
        EXPECT_EQ(value, c.error ? true : bool(c.expected));
    }
}

TEST(ParseDecimalChars, Doubles)
{
    const double inf = std::numeric_limits<double>::infinity();
    const struct
    {
        const char* text;
        double expected;
        int error;
        int consumed;
    } cases[] = {
        { "1e5", 100000, 0, 3 },
        { "1e", 1, 0, 1 },
        { ".5", 0.5, 0, 2 },
        { "-.5", -0.5, 0, 3 },
        { "1.", 1, 0, 2 },
        { ".", 0, EINVAL, 0 },
        { "-", 0, EINVAL, 0 },
        { "+1", 0, EINVAL, 0 },
        { "Infinity", inf, 0, 8 },
        { "infinit", inf, 0, 3 },
        { "1e400", inf, 0, 5 },
        { "-INF", -inf, 0, 4 },
        { "1e-400", 0, 0, 6 },
        { "0.1", 0.1, 0, 3 },
        { " 1", 0, EINVAL, 0 },
        { "2.5E+3x", 2500, 0, 6 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const std::string text = c.text;
        double value = 42;
        const auto result = ParseDecimalChars(text.data(), text.data() + text.size(), value);
        EXPECT_EQ(result.error, c.error);
        EXPECT_EQ(result.position - text.data(), c.consumed);
        EXPECT_EQ(value, c.error ? 42 : c.expected);
    }
    const std::string nan = "nan(abc_1)";
    double value = 0;
    const auto result = ParseDecimalChars(nan.data(), nan.data() + nan.size(), value);
    EXPECT_EQ(result.position, nan.data() + nan.size());
    EXPECT_TRUE(std::isnan(value));
}

TEST(DecimalChars, ShortestFormsReadBackExactly)
{
    uint64_t state = 0x9E3779B97F4A7C15ull;
    for (int i = 0; i < 20000; ++i) {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        double value;
        std::memcpy(&value, &state, sizeof value);
        if (!std::isfinite(value)) {
            continue;
        }
        char buffer[25];
        const auto written = FormatDecimalChars(buffer, buffer + 25, -1, value);
        ASSERT_EQ(written.error, 0);
        double back = 0;
        const auto read = ParseDecimalChars(buffer, written.position, back);
        ASSERT_EQ(read.position, written.position);
        ASSERT_EQ(back, value) << std::string(buffer, written.position);

        float single;
        const auto bits = uint32_t(state >> 17);
        std::memcpy(&single, &bits, sizeof single);
        if (!std::isfinite(single)) {
            continue;
        }
        char small[17];
        const auto writtenFloat = FormatDecimalChars(small, small + 17, -1, single);
        ASSERT_EQ(writtenFloat.error, 0);
        float backFloat = 0;
        ParseDecimalChars(small, writtenFloat.position, backFloat);
        ASSERT_EQ(backFloat, single) << std::string(small, writtenFloat.position);
    }
}
