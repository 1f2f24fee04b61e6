#include "utfcodec.h"

#include <cstring>

#include <emmintrin.h>
#include <utf8.h>

#include "brio/logger/log.h"
#include "framework/global/types/bytearray.h"

using namespace loom;

namespace {
// Number of leading bytes below 0x80, 16 at a time.
inline size_t asciiPrefix(const unsigned char* p, const unsigned char* end)
{
    const unsigned char* start = p;
    while (end - p >= 16) {
        const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        const int mask = _mm_movemask_epi8(chunk);
        if (mask != 0) {
            return static_cast<size_t>(p - start) + static_cast<size_t>(__builtin_ctz(static_cast<unsigned>(mask)));
        }
        p += 16;
    }
    while (p < end && *p < 0x80) {
        ++p;
    }
    return static_cast<size_t>(p - start);
}

// Widens ASCII bytes to UTF-16 units.
inline void widenAscii(const unsigned char* src, size_t n, char16_t* dst)
{
    size_t i = 0;
    const __m128i zero = _mm_setzero_si128();
    for (; i + 16 <= n; i += 16) {
        const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i), _mm_unpacklo_epi8(chunk, zero));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i + 8), _mm_unpackhi_epi8(chunk, zero));
    }
    for (; i < n; ++i) {
        dst[i] = src[i];
    }
}

// UTF-16 units a UTF-8 text needs: one per lead or ASCII byte, two for each four-byte lead.
size_t utf16Length(const unsigned char* p, const unsigned char* end)
{
    size_t units = static_cast<size_t>(end - p);
    const __m128i c0 = _mm_set1_epi8(static_cast<char>(0xC0));
    const __m128i c80 = _mm_set1_epi8(static_cast<char>(0x80));
    const __m128i cF0 = _mm_set1_epi8(static_cast<char>(0xF0));
    const __m128i zero = _mm_setzero_si128();
    while (end - p >= 16) {
        // Byte counters: continuation bytes (0x80..0xBF) count -1, four-byte leads (0xF0..0xFF) +1. Each
        // counter moves by at most 1 per round, so 255 rounds fit a byte.
        __m128i trails = zero;
        __m128i fours = zero;
        for (int round = 0; round < 255 && end - p >= 16; ++round, p += 16) {
            const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
            trails = _mm_sub_epi8(trails, _mm_cmpeq_epi8(_mm_and_si128(chunk, c0), c80));
            fours = _mm_sub_epi8(fours, _mm_cmpeq_epi8(_mm_and_si128(chunk, cF0), cF0));
        }
        alignas(16) uint64_t sums[2];
        _mm_store_si128(reinterpret_cast<__m128i*>(sums), _mm_sad_epu8(trails, zero));
        units -= static_cast<size_t>(sums[0] + sums[1]);
        _mm_store_si128(reinterpret_cast<__m128i*>(sums), _mm_sad_epu8(fours, zero));
        units += static_cast<size_t>(sums[0] + sums[1]);
    }
    for (; p < end; ++p) {
        if ((*p & 0xC0) == 0x80) {
            --units;
        }
        if ((*p & 0xF0) == 0xF0) {
            ++units;
        }
    }
    return units;
}

// The library's own description of the fault at it; it throws for exactly the sequences validate_next rejects.
const char* utf8Fault(const char* it, const char* end)
{
    try {
        utf8::next(it, end);
    } catch (const utf8::exception& e) {
        return e.what();
    }
    return "Invalid UTF-8";
}

// Decodes one well-formed sequence of two to four bytes at p (lead >= 0x80). Returns its length, or 0 when the
// sequence is malformed or cut short, which the caller hands to the library for the exact fault.
inline int decodeSequence(const unsigned char* p, const unsigned char* end, uint32_t& cp)
{
    const unsigned char b0 = p[0];
    const ptrdiff_t left = end - p;
    if (b0 < 0xC2) {
        return 0;
    }
    if (b0 < 0xE0) {
        if (left < 2 || (p[1] & 0xC0) != 0x80) {
            return 0;
        }
        cp = (uint32_t(b0 & 0x1F) << 6) | (p[1] & 0x3F);
        return 2;
    }
    if (b0 < 0xF0) {
        if (left < 3) {
            return 0;
        }
        const unsigned char b1 = p[1];
        // No overlong forms after E0, no surrogates after ED.
        const unsigned char low = b0 == 0xE0 ? 0xA0 : 0x80;
        const unsigned char high = b0 == 0xED ? 0x9F : 0xBF;
        if (b1 < low || b1 > high || (p[2] & 0xC0) != 0x80) {
            return 0;
        }
        cp = (uint32_t(b0 & 0x0F) << 12) | (uint32_t(b1 & 0x3F) << 6) | (p[2] & 0x3F);
        return 3;
    }
    if (b0 > 0xF4 || left < 4) {
        return 0;
    }
    const unsigned char b1 = p[1];
    const unsigned char low = b0 == 0xF0 ? 0x90 : 0x80;
    const unsigned char high = b0 == 0xF4 ? 0x8F : 0xBF;
    if (b1 < low || b1 > high || (p[2] & 0xC0) != 0x80 || (p[3] & 0xC0) != 0x80) {
        return 0;
    }
    cp = (uint32_t(b0 & 0x07) << 18) | (uint32_t(b1 & 0x3F) << 12) | (uint32_t(p[2] & 0x3F) << 6) | (p[3] & 0x3F);
    return 4;
}

// Decodes UTF-8 through the sink (room for utf16Length units). Returns the units written; on a fault sets error.
template<typename Sink>
size_t decodeUtf8(std::string_view src, Sink sink, const char** error)
{
    const auto* p = reinterpret_cast<const unsigned char*>(src.data());
    const auto* end = p + src.size();
    size_t written = 0;
    while (p < end) {
        if (*p < 0x80) {
            const size_t ascii = asciiPrefix(p, end);
            sink.ascii(p, ascii, written);
            written += ascii;
            p += ascii;
            continue;
        }
        uint32_t cp = 0;
        const int length = decodeSequence(p, end, cp);
        if (length == 0) {
            // The library decides what is wrong (its rules are the ones checked above) and names the fault.
            const char* it = reinterpret_cast<const char*>(p);
            const char* itEnd = reinterpret_cast<const char*>(end);
            if (utf8::internal::validate_next(it, itEnd, cp) != utf8::internal::UTF8_OK) {
                *error = utf8Fault(reinterpret_cast<const char*>(p), itEnd);
                break;
            }
            written += sink.codePoint(cp, written);
            p = reinterpret_cast<const unsigned char*>(it);
            continue;
        }
        written += sink.codePoint(cp, written);
        p += length;
    }
    return written;
}

struct Utf16Sink
{
    char16_t* dst;
    void ascii(const unsigned char* src, size_t n, size_t at) { widenAscii(src, n, dst + at); }
    size_t codePoint(uint32_t cp, size_t at)
    {
        if (cp > 0xFFFF) {
            dst[at] = static_cast<char16_t>((cp >> 10) + 0xD7C0);
            dst[at + 1] = static_cast<char16_t>((cp & 0x3FF) + 0xDC00);
            return 2;
        }
        dst[at] = static_cast<char16_t>(cp);
        return 1;
    }
};

struct Utf32Sink
{
    char32_t* dst;
    void ascii(const unsigned char* src, size_t n, size_t at)
    {
        for (size_t i = 0; i < n; ++i) {
            dst[at + i] = src[i];
        }
    }
    size_t codePoint(uint32_t cp, size_t at)
    {
        dst[at] = cp;
        return 1;
    }
};

inline char* appendUtf8(uint32_t cp, char* out)
{
    if (cp < 0x80) {
        *out++ = static_cast<char>(cp);
    } else if (cp < 0x800) {
        *out++ = static_cast<char>(0xC0 | (cp >> 6));
        *out++ = static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        *out++ = static_cast<char>(0xE0 | (cp >> 12));
        *out++ = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        *out++ = static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        *out++ = static_cast<char>(0xF0 | (cp >> 18));
        *out++ = static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        *out++ = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        *out++ = static_cast<char>(0x80 | (cp & 0x3F));
    }
    return out;
}
} // namespace

size_t utf::utf8Length(std::u16string_view src)
{
    // Per unit: one byte, one more from 0x80, one more from 0x800 unless it is a surrogate (a pair takes 2 + 2).
    // With comparison masks of -1: extra = 2 + [u < 0x80] + [u < 0x800] + [surrogate].
    const char16_t* p = src.data();
    const char16_t* end = p + src.size();
    size_t bytes = src.size();
    int64_t masks = 0;
    const __m128i highBits = _mm_set1_epi16(static_cast<short>(0xFF80));
    const __m128i planeBits = _mm_set1_epi16(static_cast<short>(0xF800));
    const __m128i surrogate = _mm_set1_epi16(static_cast<short>(0xD800));
    const __m128i zero = _mm_setzero_si128();
    const __m128i ones = _mm_set1_epi16(1);
    while (end - p >= 8) {
        __m128i sum = zero;
        // At most -3 per lane and round: 8192 rounds stay within 16 bits.
        for (int round = 0; round < 8192 && end - p >= 8; ++round, p += 8) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
            const __m128i plane = _mm_and_si128(v, planeBits);
            sum = _mm_add_epi16(sum, _mm_cmpeq_epi16(_mm_and_si128(v, highBits), zero));
            sum = _mm_add_epi16(sum, _mm_cmpeq_epi16(plane, zero));
            sum = _mm_add_epi16(sum, _mm_cmpeq_epi16(plane, surrogate));
            bytes += 16;
        }
        alignas(16) int32_t lanes[4];
        _mm_store_si128(reinterpret_cast<__m128i*>(lanes), _mm_madd_epi16(sum, ones));
        masks += int64_t(lanes[0]) + lanes[1] + lanes[2] + lanes[3];
    }
    bytes = static_cast<size_t>(static_cast<int64_t>(bytes) + masks);
    for (; p < end; ++p) {
        const char16_t u = *p;
        bytes += u < 0x80 ? 0 : (u < 0x800 || (u & 0xF800) == 0xD800 ? 1 : 2);
    }
    // A lone surrogate is counted as 2 but never written, so the count stays an upper bound.
    return bytes;
}

size_t utf::utf16to8(std::u16string_view src, char* dst, const char** error)
{
    const char16_t* p = src.data();
    const char16_t* end = p + src.size();
    char* out = dst;
    const __m128i highBits = _mm_set1_epi16(static_cast<short>(0xFF80));
    const __m128i zero = _mm_setzero_si128();
    while (p < end) {
        uint32_t cp = *p;
        if (cp < 0x80) {
            // ASCII runs, eight units at a time.
            while (end - p >= 8) {
                const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
                if (_mm_movemask_epi8(_mm_cmpeq_epi16(_mm_and_si128(chunk, highBits), zero)) != 0xFFFF) {
                    break;
                }
                _mm_storel_epi64(reinterpret_cast<__m128i*>(out), _mm_packus_epi16(chunk, chunk));
                out += 8;
                p += 8;
            }
            while (p < end && *p < 0x80) {
                *out++ = static_cast<char>(*p++);
            }
            continue;
        }
        ++p;
        if (cp < 0x800) {
            out[0] = static_cast<char>(0xC0 | (cp >> 6));
            out[1] = static_cast<char>(0x80 | (cp & 0x3F));
            out += 2;
            continue;
        }
        if ((cp & 0xF800) != 0xD800) {
            out[0] = static_cast<char>(0xE0 | (cp >> 12));
            out[1] = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            out[2] = static_cast<char>(0x80 | (cp & 0x3F));
            out += 3;
            continue;
        }
        if (utf8::internal::is_trail_surrogate(cp)) {
            *error = utf8::invalid_utf16(static_cast<uint16_t>(cp)).what();
            break;
        }
        if (p == end) {
            *error = utf8::invalid_utf16(static_cast<uint16_t>(cp)).what();
            break;
        }
        const uint32_t trail = *p++;
        if (!utf8::internal::is_trail_surrogate(trail)) {
            *error = utf8::invalid_utf16(static_cast<uint16_t>(trail)).what();
            break;
        }
        out = appendUtf8((cp << 10) + trail + utf8::internal::SURROGATE_OFFSET, out);
    }
    return static_cast<size_t>(out - dst);
}

namespace {
// Grows text by count elements that fill writes, without first zeroing them: for large texts the zeroing pass
// costs about as much as the conversion. fill returns how many it wrote (at most count).
template<typename Text, typename Fill>
void appendUninitialized(Text& text, size_t count, Fill fill)
{
    const size_t old = text.size();
    text.resize_and_overwrite(
        old + count, [&](typename Text::value_type* data, size_t) { return old + fill(data + old); });
}
} // namespace

void UtfCodec::utf8to16(std::string_view src, std::u16string& dst)
{
    const auto* begin = reinterpret_cast<const unsigned char*>(src.data());
    const char* error = nullptr;
    appendUninitialized(dst, utf16Length(begin, begin + src.size()),
        [&](char16_t* out) { return decodeUtf8(src, Utf16Sink { out }, &error); });
    if (error) {
        LOGE() << error;
    }
}

void UtfCodec::utf16to8(std::u16string_view src, std::string& dst)
{
    const char* error = nullptr;
    appendUninitialized(dst, utf::utf8Length(src), [&](char* out) { return utf::utf16to8(src, out, &error); });
    if (error) {
        LOGE() << error;
    }
}

void UtfCodec::utf32to8(std::u32string_view src, std::string& dst)
{
    const size_t old = dst.size();
    dst.resize(old + src.size() * 4);
    char* out = dst.data() + old;
    const char* error = nullptr;
    for (const char32_t cp : src) {
        if (!utf8::internal::is_code_point_valid(cp)) {
            error = utf8::invalid_code_point(cp).what();
            break;
        }
        out = appendUtf8(cp, out);
    }
    dst.resize(static_cast<size_t>(out - dst.data()));
    if (error) {
        LOGE() << error;
    }
}

void UtfCodec::utf8to32(std::string_view src, std::u32string& dst)
{
    const auto* begin = reinterpret_cast<const unsigned char*>(src.data());
    const char* error = nullptr;
    // One code point per lead or ASCII byte: never more than the UTF-16 count.
    appendUninitialized(dst, utf16Length(begin, begin + src.size()),
        [&](char32_t* out) { return decodeUtf8(src, Utf32Sink { out }, &error); });
    if (error) {
        LOGE() << error;
    }
}

void UtfCodec::replaceInvalid(std::string_view src, std::string& dst)
{
    static const uint32_t replacement = 0xFFFD;
    utf8::replace_invalid(src.begin(), src.end(), std::back_inserter(dst), replacement);
}

bool UtfCodec::isValidUtf8(std::string_view src)
{
    return utf8::is_valid(src.begin(), src.end());
}

UtfCodec::Encoding UtfCodec::detectEncoding(const ByteArray& data)
{
    if (data.size() <= 2) {
        return Unknown;
    }
    const uint8_t b0 = data[0];
    const uint8_t b1 = data[1];
    if (b0 == 0xEF && b1 == 0xBB && data[2] == 0xBF) {
        return UTF_8;
    }
    if (b0 == 0xFF && b1 == 0xFE) {
        return UTF_16LE;
    }
    if (b0 == 0xFE && b1 == 0xFF) {
        return UTF_16BE;
    }
    if (b0 != 0 && b1 != 0) {
        return UTF_8;
    }
    if (b0 != 0) {
        return UTF_16LE;
    }
    if (b1 != 0) {
        return UTF_16BE;
    }
    return Unknown;
}
