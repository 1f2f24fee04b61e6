#include "Base64.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <limits>

namespace Base64 {

namespace {
constexpr char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

constexpr std::array<uint8_t, 128> makeValues()
{
    std::array<uint8_t, 128> values {};
    for (uint8_t i = 0; i < 64; ++i) {
        values[uint8_t(alphabet[i])] = i;
    }
    return values;
}

//! Only for characters already known to be in the alphabet.
constexpr std::array<uint8_t, 128> values = makeValues();

struct CharPair
{
    wchar_t first;
    wchar_t second;
};

constexpr std::array<CharPair, 4096> makePairs()
{
    std::array<CharPair, 4096> pairs {};
    for (size_t i = 0; i < pairs.size(); ++i) {
        pairs[i] = { wchar_t(alphabet[i >> 6]), wchar_t(alphabet[i & 63]) };
    }
    return pairs;
}

//! The two characters of every 12-bit value: one load and one store for half a group.
constexpr std::array<CharPair, 4096> pairs = makePairs();

inline uint32_t valueOf(wchar_t c)
{
    return values[static_cast<uint32_t>(c) & 127];
}

//! 1 when `c` is outside the alphabet ("=" included); branch-free so that the check vectorises.
inline uint32_t outsideAlphabet(wchar_t c)
{
    const auto code = static_cast<uint32_t>(c);
    // Setting bit 5 folds the capitals onto the small letters; setting bit 2 folds "+" onto "/".
    return uint32_t((code | 0x20) - 'a' >= 26u) & uint32_t(code - '0' >= 10u) & uint32_t((code | 4) != '/');
}

bool allInAlphabet(const wchar_t* text, size_t length)
{
    // Blocks keep the early exit for bad text without an exit inside the vectorised loop.
    constexpr size_t block = 4096;
    for (size_t start = 0; start < length; start += block) {
        const size_t end = std::min(length, start + block);
        uint32_t outside = 0;
        for (size_t i = start; i < end; ++i) {
            outside |= outsideAlphabet(text[i]);
        }
        if (outside) {
            return false;
        }
    }
    return true;
}

// The count of padding characters at the end, or -1 when the text is not well-formed.
int paddingOf(const wchar_t* text, size_t length)
{
    if (length == 0 || length % 4 != 0) {
        return -1;
    }
    int padding = 0;
    if (text[length - 1] == '=') {
        padding = text[length - 2] == '=' ? 2 : 1;
    }
    return allInAlphabet(text, length - size_t(padding)) ? padding : -1;
}

inline uint32_t groupOf(const wchar_t* in)
{
    return (valueOf(in[0]) << 18) | (valueOf(in[1]) << 12) | (valueOf(in[2]) << 6) | valueOf(in[3]);
}
} // namespace

wxString Encode(const void* data, int length)
{
    // Every path returns this one object: wxString cannot be moved, and a copy of a large result
    // would cost as much again as making it.
    wxString result;
    if (length <= 0 || !data) {
        return result;
    }
    const auto* in = static_cast<const uint8_t*>(data);
    const auto count = size_t(length);
    result.reserve((count + 2) / 3 * 4);

    // Characters are made in a small buffer and appended in pieces, so the result is written
    // once and never copied or zero-filled.
    constexpr size_t groupsPerPiece = 1024;
    CharPair piece[groupsPerPiece * 2];
    size_t i = 0;
    while (i + 3 <= count) {
        CharPair* p = piece;
        const size_t groups = std::min(groupsPerPiece, (count - i) / 3);
        for (size_t g = 0; g < groups; ++g, i += 3, p += 2) {
            const uint32_t group = (uint32_t(in[i]) << 16) | (uint32_t(in[i + 1]) << 8) | in[i + 2];
            p[0] = pairs[group >> 12];
            p[1] = pairs[group & 0xFFF];
        }
        static_assert(sizeof(CharPair) == 2 * sizeof(wchar_t));
        result.append(reinterpret_cast<const wchar_t*>(piece), size_t(p - piece) * 2);
    }
    wchar_t tail[4];
    if (count - i == 1) {
        tail[0] = wchar_t(alphabet[in[i] >> 2]);
        tail[1] = wchar_t(alphabet[(in[i] & 3) << 4]);
        tail[2] = '=';
        tail[3] = '=';
        result.append(tail, 4);
    } else if (count - i == 2) {
        tail[0] = wchar_t(alphabet[in[i] >> 2]);
        tail[1] = wchar_t(alphabet[((in[i] & 3) << 4) | (in[i + 1] >> 4)]);
        tail[2] = wchar_t(alphabet[(in[i + 1] & 15) << 2]);
        tail[3] = '=';
        result.append(tail, 4);
    }
    return result;
}

size_t DecodedSize(const wxString& text)
{
    const int padding = paddingOf(text.wc_str(), text.length());
    if (padding < 0) {
        return 0;
    }
    return text.length() / 4 * 3 - size_t(padding);
}

int Decode(const wxString& text, void* out, size_t capacity)
{
    const wchar_t* in = text.wc_str();
    const size_t length = text.length();
    // The whole text is checked before the first byte is written, so bad text writes nothing.
    const int padding = paddingOf(in, length);
    if (padding < 0) {
        return 0;
    }
    const size_t size = length / 4 * 3 - size_t(padding);
    if (size > capacity || size > size_t(std::numeric_limits<int>::max()) || !out) {
        return 0;
    }
    auto* p = static_cast<uint8_t*>(out);
    const size_t groups = length / 4;
    const size_t fullGroups = groups - (padding ? 1 : 0);
    // A group followed by another may store four bytes: the next group overwrites the fourth.
    const size_t wideGroups = std::min(fullGroups, groups - 1);
    for (size_t g = 0; g < wideGroups; ++g, in += 4, p += 3) {
        const uint32_t bytes = __builtin_bswap32(groupOf(in) << 8);
        std::memcpy(p, &bytes, 4);
    }
    if (wideGroups < fullGroups) {
        const uint32_t group = groupOf(in);
        p[0] = uint8_t(group >> 16);
        p[1] = uint8_t(group >> 8);
        p[2] = uint8_t(group);
        in += 4;
        p += 3;
    }
    if (padding == 1) {
        const uint32_t group = (valueOf(in[0]) << 18) | (valueOf(in[1]) << 12) | (valueOf(in[2]) << 6);
        p[0] = uint8_t(group >> 16);
        p[1] = uint8_t(group >> 8);
    } else if (padding == 2) {
        const uint32_t group = (valueOf(in[0]) << 18) | (valueOf(in[1]) << 12);
        p[0] = uint8_t(group >> 16);
    }
    return int(size);
}

} // namespace Base64
