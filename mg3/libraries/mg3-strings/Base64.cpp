#include "Base64.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <limits>

namespace Base64 {

namespace {
constexpr char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr uint8_t invalid = 0xFF;

constexpr std::array<uint8_t, 128> makeValues()
{
    std::array<uint8_t, 128> values {};
    for (auto& v : values) {
        v = invalid;
    }
    for (uint8_t i = 0; i < 64; ++i) {
        values[uint8_t(alphabet[i])] = i;
    }
    return values;
}

constexpr std::array<uint8_t, 128> values = makeValues();

inline uint32_t valueOf(wchar_t c)
{
    const auto code = static_cast<uint32_t>(c);
    return code < 128 ? values[code] : invalid;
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
    const size_t dataLength = length - size_t(padding);
    for (size_t i = 0; i < dataLength; ++i) {
        if (valueOf(text[i]) == invalid) {
            return -1;
        }
    }
    return padding;
}
} // namespace

wxString Encode(const void* data, int length)
{
    if (length <= 0 || !data) {
        return {};
    }
    const auto* in = static_cast<const uint8_t*>(data);
    const auto count = size_t(length);
    wxString result;
    result.reserve((count + 2) / 3 * 4);

    // Characters are made in a small buffer and appended in pieces, so the result is written
    // once and never copied or zero-filled.
    constexpr size_t groupsPerPiece = 1024;
    wchar_t piece[groupsPerPiece * 4];
    size_t i = 0;
    while (i + 3 <= count) {
        wchar_t* p = piece;
        const size_t groups = std::min(groupsPerPiece, (count - i) / 3);
        for (size_t g = 0; g < groups; ++g, i += 3, p += 4) {
            const uint32_t group = (uint32_t(in[i]) << 16) | (uint32_t(in[i + 1]) << 8) | in[i + 2];
            p[0] = wchar_t(alphabet[group >> 18]);
            p[1] = wchar_t(alphabet[(group >> 12) & 63]);
            p[2] = wchar_t(alphabet[(group >> 6) & 63]);
            p[3] = wchar_t(alphabet[group & 63]);
        }
        result.append(piece, size_t(p - piece));
    }
    wchar_t* p = piece;
    if (count - i == 1) {
        p[0] = wchar_t(alphabet[in[i] >> 2]);
        p[1] = wchar_t(alphabet[(in[i] & 3) << 4]);
        p[2] = '=';
        p[3] = '=';
        result.append(piece, 4);
    } else if (count - i == 2) {
        p[0] = wchar_t(alphabet[in[i] >> 2]);
        p[1] = wchar_t(alphabet[((in[i] & 3) << 4) | (in[i + 1] >> 4)]);
        p[2] = wchar_t(alphabet[(in[i + 1] & 15) << 2]);
        p[3] = '=';
        result.append(piece, 4);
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
    const int padding = paddingOf(in, length);
    if (padding < 0) {
        return 0;
    }
    const size_t size = length / 4 * 3 - size_t(padding);
    if (size > capacity || size > size_t(std::numeric_limits<int>::max()) || !out) {
        return 0;
    }
    auto* p = static_cast<uint8_t*>(out);
    const size_t fullGroups = (length - (padding ? 4 : 0)) / 4;
    for (size_t g = 0; g < fullGroups; ++g, in += 4) {
        const uint32_t group = (valueOf(in[0]) << 18) | (valueOf(in[1]) << 12) | (valueOf(in[2]) << 6) | valueOf(in[3]);
        p[0] = uint8_t(group >> 16);
        p[1] = uint8_t(group >> 8);
        p[2] = uint8_t(group);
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
