#include "DecimalChars.h"

#include <cerrno>
#include <cmath>
#include <cstring>
#include <limits>

namespace {

// "00" to "99", two characters each.
constexpr char digitPairs[201] = "00010203040506070809"
                                 "10111213141516171819"
                                 "20212223242526272829"
                                 "30313233343536373839"
                                 "40414243444546474849"
                                 "50515253545556575859"
                                 "60616263646566676869"
                                 "70717273747576777879"
                                 "80818283848586878889"
                                 "90919293949596979899";

inline char* writePair(char* out, uint32_t pair)
{
    std::memcpy(out, digitPairs + 2 * pair, 2);
    return out + 2;
}

// `y` is a 32.32 fixed-point fraction; each further pair of digits is the integer part after
// multiplying the remaining fraction by 100.
inline char* writeFollowingPairs(char* out, uint64_t y, int pairs)
{
    for (int i = 0; i < pairs; ++i) {
        y = uint64_t(uint32_t(y)) * 100;
        out = writePair(out, uint32_t(y >> 32));
    }
    return out;
}

// The leading one or two digits are the integer part of `y`.
inline char* writeLeading(char* out, uint64_t y, bool twoDigits)
{
    const auto lead = uint32_t(y >> 32);
    if (twoDigits) {
        return writePair(out, lead);
    }
    *out++ = char('0' + lead);
    return out;
}

// Digits of a value below 2^32, without leading zeros. The reciprocals are rounded up, and a
// unit is added where a shift truncates, so the fraction never falls below the true quotient;
// its excess stays below one unit of the last digit.
char* writeUInt32(char* out, uint32_t n)
{
    if (n < 100) {
        if (n < 10) {
            *out++ = char('0' + n);
            return out;
        }
        return writePair(out, n);
    }
    if (n < 1000000) {
        if (n < 10000) {
            const uint64_t y = uint64_t(n) * 42949673u; // 2^32 / 10^2
            out = writeLeading(out, y, n >= 1000);
            return writeFollowingPairs(out, y, 1);
        }
        const uint64_t y = uint64_t(n) * 429497u; // 2^32 / 10^4
        out = writeLeading(out, y, n >= 100000);
        return writeFollowingPairs(out, y, 2);
    }
    if (n < 100000000) {
        const uint64_t y = ((uint64_t(n) * 281474977u) >> 16) + 1; // 2^48 / 10^6
        out = writeLeading(out, y, n >= 10000000);
        return writeFollowingPairs(out, y, 3);
    }
    const uint64_t y = ((uint64_t(n) * 1441151881u) >> 25) + 1; // 2^57 / 10^8
    out = writeLeading(out, y, n >= 1000000000);
    return writeFollowingPairs(out, y, 4);
}

// Exactly eight digits, leading zeros included.
char* writeEightDigits(char* out, uint32_t n)
{
    const uint64_t y = ((uint64_t(n) * 281474977u) >> 16) + 1;
    out = writePair(out, uint32_t(y >> 32));
    return writeFollowingPairs(out, y, 3);
}

char* writeUInt64(char* out, uint64_t n)
{
    if (n <= std::numeric_limits<uint32_t>::max()) {
        return writeUInt32(out, uint32_t(n));
    }
    constexpr uint64_t tenToThe8 = 100000000;
    if (n < tenToThe8 * (uint64_t(1) << 32)) {
        out = writeUInt32(out, uint32_t(n / tenToThe8));
        return writeEightDigits(out, uint32_t(n % tenToThe8));
    }
    const uint64_t upper = n / tenToThe8;
    out = writeUInt32(out, uint32_t(upper / tenToThe8));
    out = writeEightDigits(out, uint32_t(upper % tenToThe8));
    return writeEightDigits(out, uint32_t(n % tenToThe8));
}

FormatCharsResult formatUnsigned(char* first, char* last, uint64_t value) noexcept
{
    char scratch[20];
    const char* end = writeUInt64(scratch, value);
    const auto length = size_t(end - scratch);
    if (size_t(last - first) < length) {
        return { last, EOVERFLOW };
    }
    std::memcpy(first, scratch, length);
    return { first + length, 0 };
}

// Cached powers of ten for k = -300, -292, ..., 324: normalized significand, binary exponent, k.
struct CachedPower
{
    uint64_t significand;
    int binaryExponent;
    int decimalExponent;
};

constexpr CachedPower cachedPowers[] = {
    { 0xAB70FE17C79AC6CAULL, -1060, -300 },
    { 0xFF77B1FCBEBCDC4FULL, -1034, -292 },
    { 0xBE5691EF416BD60CULL, -1007, -284 },
    { 0x8DD01FAD907FFC3CULL, -980, -276 },
    { 0xD3515C2831559A83ULL, -954, -268 },
    { 0x9D71AC8FADA6C9B5ULL, -927, -260 },
    { 0xEA9C227723EE8BCBULL, -901, -252 },
    { 0xAECC49914078536DULL, -874, -244 },
    { 0x823C12795DB6CE57ULL, -847, -236 },
    { 0xC21094364DFB5637ULL, -821, -228 },
    { 0x9096EA6F3848984FULL, -794, -220 },
    { 0xD77485CB25823AC7ULL, -768, -212 },
    { 0xA086CFCD97BF97F4ULL, -741, -204 },
    { 0xEF340A98172AACE5ULL, -715, -196 },
    { 0xB23867FB2A35B28EULL, -688, -188 },
    { 0x84C8D4DFD2C63F3BULL, -661, -180 },
    { 0xC5DD44271AD3CDBAULL, -635, -172 },
    { 0x936B9FCEBB25C996ULL, -608, -164 },
    { 0xDBAC6C247D62A584ULL, -582, -156 },
    { 0xA3AB66580D5FDAF6ULL, -555, -148 },
    { 0xF3E2F893DEC3F126ULL, -529, -140 },
    { 0xB5B5ADA8AAFF80B8ULL, -502, -132 },
    { 0x87625F056C7C4A8BULL, -475, -124 },
    { 0xC9BCFF6034C13053ULL, -449, -116 },
    { 0x964E858C91BA2655ULL, -422, -108 },
    { 0xDFF9772470297EBDULL, -396, -100 },
    { 0xA6DFBD9FB8E5B88FULL, -369, -92 },
    { 0xF8A95FCF88747D94ULL, -343, -84 },
    { 0xB94470938FA89BCFULL, -316, -76 },
    { 0x8A08F0F8BF0F156BULL, -289, -68 },
    { 0xCDB02555653131B6ULL, -263, -60 },
    { 0x993FE2C6D07B7FACULL, -236, -52 },
    { 0xE45C10C42A2B3B06ULL, -210, -44 },
    { 0xAA242499697392D3ULL, -183, -36 },
    { 0xFD87B5F28300CA0EULL, -157, -28 },
    { 0xBCE5086492111AEBULL, -130, -20 },
    { 0x8CBCCC096F5088CCULL, -103, -12 },
    { 0xD1B71758E219652CULL, -77, -4 },
    { 0x9C40000000000000ULL, -50, 4 },
    { 0xE8D4A51000000000ULL, -24, 12 },
    { 0xAD78EBC5AC620000ULL, 3, 20 },
    { 0x813F3978F8940984ULL, 30, 28 },
    { 0xC097CE7BC90715B3ULL, 56, 36 },
    { 0x8F7E32CE7BEA5C70ULL, 83, 44 },
    { 0xD5D238A4ABE98068ULL, 109, 52 },
    { 0x9F4F2726179A2245ULL, 136, 60 },
    { 0xED63A231D4C4FB27ULL, 162, 68 },
    { 0xB0DE65388CC8ADA8ULL, 189, 76 },
    { 0x83C7088E1AAB65DBULL, 216, 84 },
    { 0xC45D1DF942711D9AULL, 242, 92 },
    { 0x924D692CA61BE758ULL, 269, 100 },
    { 0xDA01EE641A708DEAULL, 295, 108 },
    { 0xA26DA3999AEF774AULL, 322, 116 },
    { 0xF209787BB47D6B85ULL, 348, 124 },
    { 0xB454E4A179DD1877ULL, 375, 132 },
    { 0x865B86925B9BC5C2ULL, 402, 140 },
    { 0xC83553C5C8965D3DULL, 428, 148 },
    { 0x952AB45CFA97A0B3ULL, 455, 156 },
    { 0xDE469FBD99A05FE3ULL, 481, 164 },
    { 0xA59BC234DB398C25ULL, 508, 172 },
    { 0xF6C69A72A3989F5CULL, 534, 180 },
    { 0xB7DCBF5354E9BECEULL, 561, 188 },
    { 0x88FCF317F22241E2ULL, 588, 196 },
    { 0xCC20CE9BD35C78A5ULL, 614, 204 },
    { 0x98165AF37B2153DFULL, 641, 212 },
    { 0xE2A0B5DC971F303AULL, 667, 220 },
    { 0xA8D9D1535CE3B396ULL, 694, 228 },
    { 0xFB9B7CD9A4A7443CULL, 720, 236 },
    { 0xBB764C4CA7A44410ULL, 747, 244 },
    { 0x8BAB8EEFB6409C1AULL, 774, 252 },
    { 0xD01FEF10A657842CULL, 800, 260 },
    { 0x9B10A4E5E9913129ULL, 827, 268 },
    { 0xE7109BFBA19C0C9DULL, 853, 276 },
    { 0xAC2820D9623BF429ULL, 880, 284 },
    { 0x80444B5E7AA7CF85ULL, 907, 292 },
    { 0xBF21E44003ACDD2DULL, 933, 300 },
    { 0x8E679C2F5E44FF8FULL, 960, 308 },
    { 0xD433179D9C8CB841ULL, 986, 316 },
    { 0x9E19DB92B4E31BA9ULL, 1013, 324 },
};

static_assert(sizeof(cachedPowers) / sizeof(cachedPowers[0]) == 79);

// A floating-point value f * 2^e.
struct DiyFp
{
    uint64_t f;
    int e;

    DiyFp operator-(const DiyFp& other) const { return { f - other.f, e }; }

    // The upper 64 bits of the product, rounded by bit 63 of the lower half.
    DiyFp operator*(const DiyFp& other) const
    {
        const unsigned __int128 product = (unsigned __int128)f * other.f;
        auto upper = uint64_t(product >> 64);
        upper += uint64_t(product >> 63) & 1;
        return { upper, e + other.e + 64 };
    }

    DiyFp Normalized() const
    {
        const int shift = __builtin_clzll(f);
        return { f << shift, e - shift };
    }
};

constexpr uint32_t powersOfTen[] = { 1, 10, 100, 1000, 10000, 100000, 1000000, 10000000, 100000000, 1000000000 };

int countDigits(uint32_t n)
{
    int digits = 1;
    while (digits < 10 && n >= powersOfTen[digits]) {
        ++digits;
    }
    return digits;
}

void roundTowardValue(char* digits, int length, uint64_t distance, uint64_t delta, uint64_t rest, uint64_t tenKappa)
{
    while (rest < distance && delta - rest >= tenKappa
        && (rest + tenKappa < distance || distance - rest > rest + tenKappa - distance)) {
        --digits[length - 1];
        rest += tenKappa;
    }
}

struct Digits
{
    char text[20];
    int length = 0;
    int exponent = 0; // the value is about text * 10^exponent
};

// Digits of the upper boundary, stopping as soon as the rest lies within the safe interval.
// Returns false when `room` cannot hold them.
bool generateDigits(const DiyFp& w, const DiyFp& mPlus, uint64_t delta, Digits& out, int room)
{
    const DiyFp one { uint64_t(1) << -mPlus.e, mPlus.e };
    const uint64_t distance = (mPlus - w).f;
    auto p1 = uint32_t(mPlus.f >> -one.e);
    uint64_t p2 = mPlus.f & (one.f - 1);
    int kappa = countDigits(p1);
    int& length = out.length;

    while (kappa > 0) {
        const uint32_t divisor = powersOfTen[kappa - 1];
        const uint32_t digit = p1 / divisor;
        p1 %= divisor;
        if (digit || length) {
            if (length >= room) {
                return false;
            }
            out.text[length++] = char('0' + digit);
        }
        --kappa;
        const uint64_t rest = (uint64_t(p1) << -one.e) + p2;
        if (rest <= delta) {
            out.exponent += kappa;
            roundTowardValue(out.text, length, distance, delta, rest, uint64_t(powersOfTen[kappa]) << -one.e);
            return true;
        }
    }
    uint64_t unit = 1;
    for (;;) {
        p2 *= 10;
        delta *= 10;
        unit *= 10;
        const auto digit = uint32_t(p2 >> -one.e);
        if (digit || length) {
            if (length >= room) {
                return false;
            }
            out.text[length++] = char('0' + digit);
        }
        p2 &= one.f - 1;
        --kappa;
        if (p2 < delta) {
            out.exponent += kappa;
            roundTowardValue(out.text, length, distance * unit, delta, p2, one.f);
            return true;
        }
    }
}

// Grisu2 over the IEEE fields of a positive finite value.
bool shortestDigits(
    uint64_t fraction, int biasedExponent, int hiddenBit, int exponentBias, int minExponent, Digits& out, int room)
{
    DiyFp v;
    if (biasedExponent != 0) {
        v = { fraction + (uint64_t(1) << hiddenBit), biasedExponent - exponentBias };
    } else {
        v = { fraction, minExponent };
    }
    const DiyFp plus = DiyFp { (v.f << 1) + 1, v.e - 1 }.Normalized();
    DiyFp minus;
    if (fraction == 0 && biasedExponent > 1) {
        // The predecessor is closer: the lower boundary is half as far.
        minus = { (v.f << 2) - 1, v.e - 2 };
    } else {
        minus = { (v.f << 1) - 1, v.e - 1 };
    }
    minus.f <<= minus.e - plus.e;
    minus.e = plus.e;
    const DiyFp w = { v.f << (v.e - plus.e), plus.e };

    // Choose the power so that the products' exponents lie in [-60, -32].
    const int scaled = -61 - plus.e;
    int k = (scaled * 78913) / (1 << 18);
    if (scaled > 0) {
        ++k;
    }
    const CachedPower& cached = cachedPowers[(300 + k + 7) / 8];
    const DiyFp c { cached.significand, cached.binaryExponent };

    const DiyFp wScaled = w * c;
    DiyFp upper = plus * c;
    DiyFp lower = minus * c;
    ++lower.f;
    --upper.f;
    out.exponent = -cached.decimalExponent;
    return generateDigits(wScaled, upper, upper.f - lower.f, out, room);
}

FormatCharsResult layout(char* first, char* last, Digits& digits, int digitsAfterDecimalPoint)
{
    int lowerLimit = -4;
    int k = digits.length;
    int x = digits.exponent;
    if (digitsAfterDecimalPoint >= 0) {
        lowerLimit = -digitsAfterDecimalPoint;
        if (k + x > 0 && -x > digitsAfterDecimalPoint) {
            // Truncated, never rounded.
            k = k + x + digitsAfterDecimalPoint;
            x = -digitsAfterDecimalPoint;
        }
    }
    constexpr int upperLimit = 15;
    const int n = k + x;
    const auto room = size_t(last - first);
    const char* d = digits.text;

    if (k <= n && n <= upperLimit) {
        if (room < size_t(n)) {
            return { last, EOVERFLOW };
        }
        std::memcpy(first, d, k);
        std::memset(first + k, '0', n - k);
        return { first + n, 0 };
    }
    if (0 < n && n <= upperLimit) {
        if (room < size_t(k + 1)) {
            return { last, EOVERFLOW };
        }
        std::memcpy(first, d, n);
        first[n] = '.';
        std::memcpy(first + n + 1, d + n, k - n);
        return { first + k + 1, 0 };
    }
    if (lowerLimit < n && n <= 0) {
        const size_t length = 2 + size_t(-n) + k;
        if (room < length) {
            return { last, EOVERFLOW };
        }
        first[0] = '0';
        first[1] = '.';
        std::memset(first + 2, '0', -n);
        std::memcpy(first + 2 - n, d, k);
        return { first + length, 0 };
    }
    const int exponent = n - 1;
    const int magnitude = exponent < 0 ? -exponent : exponent;
    const int exponentDigits = magnitude >= 100 ? 3 : 2;
    const size_t length = size_t(1 + (k > 1 ? k : 0) + 2 + exponentDigits);
    // This form wants one spare character.
    if (room < length + 1) {
        return { last, EOVERFLOW };
    }
    char* p = first;
    *p++ = d[0];
    if (k > 1) {
        *p++ = '.';
        std::memcpy(p, d + 1, k - 1);
        p += k - 1;
    }
    *p++ = 'e';
    *p++ = exponent < 0 ? '-' : '+';
    if (exponentDigits == 3) {
        *p++ = char('0' + magnitude / 100);
    }
    p = writePair(p, uint32_t(magnitude % 100));
    return { p, 0 };
}

FormatCharsResult writeText(char* first, char* last, const char* text)
{
    const size_t length = std::strlen(text);
    if (size_t(last - first) < length) {
        return { last, EOVERFLOW };
    }
    std::memcpy(first, text, length);
    return { first + length, 0 };
}

template<typename Float>
FormatCharsResult formatFloat(char* first, char* last, int digitsAfterDecimalPoint, Float value) noexcept
{
    if (!first || first >= last) {
        return { last, EOVERFLOW };
    }
    if (value == 0) {
        *first = '0';
        return { first + 1, 0 };
    }
    if (std::signbit(value)) {
        *first++ = '-';
        value = -value;
        if (first >= last) {
            return { last, EOVERFLOW };
        }
    }
    // The parser reads these back.
    if (std::isnan(value)) {
        return writeText(first, last, "nan");
    }
    if (std::isinf(value)) {
        return writeText(first, last, "inf");
    }
    Digits digits;
    bool generated;
    if constexpr (sizeof(Float) == sizeof(double)) {
        uint64_t bits;
        std::memcpy(&bits, &value, sizeof bits);
        generated = shortestDigits(
            bits & ((uint64_t(1) << 52) - 1), int((bits >> 52) & 0x7FF), 52, 1075, -1074, digits, int(last - first));
    } else {
        uint32_t bits;
        std::memcpy(&bits, &value, sizeof bits);
        generated = shortestDigits(
            bits & ((1u << 23) - 1), int((bits >> 23) & 0xFF), 23, 150, -149, digits, int(last - first));
    }
    if (!generated) {
        return { last, EOVERFLOW };
    }
    return layout(first, last, digits, digitsAfterDecimalPoint);
}

} // namespace

FormatCharsResult FormatDecimalChars(char* first, char* last, uint64_t value) noexcept
{
    if (!first || first >= last) {
        return { last, EOVERFLOW };
    }
    return formatUnsigned(first, last, value);
}

FormatCharsResult FormatDecimalChars(char* first, char* last, int64_t value) noexcept
{
    if (!first || first >= last) {
        return { last, EOVERFLOW };
    }
    if (value >= 0) {
        return formatUnsigned(first, last, uint64_t(value));
    }
    *first = '-';
    if (first + 1 >= last) {
        return { last, EOVERFLOW };
    }
    // Negated as unsigned, so the most negative value has a magnitude too.
    return formatUnsigned(first + 1, last, uint64_t(0) - uint64_t(value));
}

FormatCharsResult FormatDecimalChars(char* first, char* last, int digitsAfterDecimalPoint, float value) noexcept
{
    return formatFloat(first, last, digitsAfterDecimalPoint, value);
}

FormatCharsResult FormatDecimalChars(char* first, char* last, int digitsAfterDecimalPoint, double value) noexcept
{
    return formatFloat(first, last, digitsAfterDecimalPoint, value);
}
