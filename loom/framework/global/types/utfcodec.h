#pragma once

#include <string>
#include <string_view>

namespace loom {
class ByteArray;

// Conversions between UTF-8, UTF-16 and UTF-32. Each appends to its output, stops at the first malformed
// sequence (keeping what was converted before it), logs the fault and never throws.
class UtfCodec
{
public:
    enum Encoding {
        Unknown = 0,
        UTF_8 = 1,
        UTF_16LE = 2,
        UTF_16BE = 3,
    };

    static void utf8to16(std::string_view src, std::u16string& dst);
    static void utf16to8(std::u16string_view src, std::string& dst);
    static void utf32to8(std::u32string_view src, std::string& dst);
    static void utf8to32(std::string_view src, std::u32string& dst);

    // Every malformed sequence becomes U+FFFD; a sequence cut short by the end ends the output.
    static void replaceInvalid(std::string_view src, std::string& dst);
    static bool isValidUtf8(std::string_view src);

    static Encoding detectEncoding(const ByteArray& data);
};

namespace utf {
// Shared by the codec and by String::toUtf8, which logs under its own name: number of UTF-8 bytes the units
// need when well-formed (an upper bound otherwise).
size_t utf8Length(std::u16string_view src);
// Writes UTF-8 for src into dst (room for utf8Length bytes). Returns the bytes written; on a malformed
// unit stops there and sets error to the library's description of the fault.
size_t utf16to8(std::u16string_view src, char* dst, const char** error);
} // namespace utf
} // namespace loom
