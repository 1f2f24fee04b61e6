#include "CodeConversions.h"

#include <stdexcept>

namespace {
enum class Truncated { Drop, Fail };

// Strict UTF-8: overlong forms, surrogates and code points above U+10FFFF are refused.
// Returns false on a bad sequence.
bool decodeUtf8(std::string_view text, std::wstring& result, Truncated truncated)
{
    result.clear();
    result.reserve(text.size());
    const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
    const size_t size = text.size();
    size_t i = 0;
    while (i < size) {
        const unsigned char lead = bytes[i];
        if (lead < 0x80) {
            result.push_back(wchar_t(lead));
            ++i;
            continue;
        }
        size_t extra = 0;
        char32_t codePoint = 0;
        char32_t minimum = 0;
        if (lead >= 0xC2 && lead <= 0xDF) {
            extra = 1;
            codePoint = lead & 0x1F;
            minimum = 0x80;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            extra = 2;
            codePoint = lead & 0x0F;
            minimum = 0x800;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            extra = 3;
            codePoint = lead & 0x07;
            minimum = 0x10000;
        } else {
            return false;
        }
        size_t j = 1;
        for (; j <= extra && i + j < size; ++j) {
            const unsigned char byte = bytes[i + j];
            if ((byte & 0xC0) != 0x80) {
                return false;
            }
            codePoint = (codePoint << 6) | (byte & 0x3F);
        }
        if (j <= extra) {
            return truncated == Truncated::Drop;
        }
        if (codePoint < minimum || codePoint > 0x10FFFF || (codePoint >= 0xD800 && codePoint <= 0xDFFF)) {
            return false;
        }
        result.push_back(wchar_t(codePoint));
        i += extra + 1;
    }
    return true;
}

// Returns false for surrogates and values outside Unicode.
bool encodeUtf8(const wchar_t* text, size_t length, std::string& result)
{
    result.clear();
    result.reserve(length);
    for (size_t i = 0; i < length; ++i) {
        const auto codePoint = static_cast<char32_t>(text[i]);
        if (codePoint < 0x80) {
            result.push_back(char(codePoint));
        } else if (codePoint < 0x800) {
            result.push_back(char(0xC0 | (codePoint >> 6)));
            result.push_back(char(0x80 | (codePoint & 0x3F)));
        } else if (codePoint < 0x10000) {
            if (codePoint >= 0xD800 && codePoint <= 0xDFFF) {
                return false;
            }
            result.push_back(char(0xE0 | (codePoint >> 12)));
            result.push_back(char(0x80 | ((codePoint >> 6) & 0x3F)));
            result.push_back(char(0x80 | (codePoint & 0x3F)));
        } else if (codePoint <= 0x10FFFF) {
            result.push_back(char(0xF0 | (codePoint >> 18)));
            result.push_back(char(0x80 | ((codePoint >> 12) & 0x3F)));
            result.push_back(char(0x80 | ((codePoint >> 6) & 0x3F)));
            result.push_back(char(0x80 | (codePoint & 0x3F)));
        } else {
            return false;
        }
    }
    return true;
}
} // namespace

std::string Utf8FromWxString(const wxString& text)
{
    std::string result;
    if (!encodeUtf8(text.wc_str(), text.length(), result)) {
        return {};
    }
    return result;
}

wxString WxStringFromUtf8(std::string_view text)
{
    std::wstring wide;
    if (!decodeUtf8(text, wide, Truncated::Fail)) {
        return {};
    }
    return wxString(wide.data(), wide.size());
}

wxString WxStringFromUtf8(const std::string& text)
{
    return WxStringFromUtf8(std::string_view(text));
}

wxString WxStringFromUtf8(const char* text)
{
    return text ? WxStringFromUtf8(std::string_view(text)) : wxString();
}

std::wstring WideFromUtf8(std::string_view text)
{
    std::wstring result;
    // A sequence cut off by the end of the input is dropped, not reported.
    if (!decodeUtf8(text, result, Truncated::Drop)) {
        throw std::range_error("invalid UTF-8 sequence");
    }
    return result;
}

std::wstring WideFromUtf8(const std::string& text)
{
    return WideFromUtf8(std::string_view(text));
}

std::wstring WideFromUtf8(const char* text)
{
    return WideFromUtf8(std::string_view(text));
}

std::string Utf8FromWide(std::wstring_view text)
{
    std::string result;
    if (!encodeUtf8(text.data(), text.size(), result)) {
        throw std::range_error("text outside Unicode has no UTF-8 form");
    }
    return result;
}

std::string Utf8FromWide(const std::wstring& text)
{
    return Utf8FromWide(std::wstring_view(text));
}

std::string Utf8FromWide(const wchar_t* text)
{
    return Utf8FromWide(std::wstring_view(text));
}

wxString WxStringFromWide(std::wstring_view text)
{
    return wxString(text.data(), text.size());
}

wxString WxStringFromWide(const std::wstring& text)
{
    return wxString(text.data(), text.size());
}

wxString WxStringFromWide(const wchar_t* text)
{
    return text ? wxString(text) : wxString();
}

std::wstring WideFromWxString(const wxString& text)
{
    return std::wstring(text.wc_str(), text.length());
}

namespace {
wxString lowered(wxString text)
{
    return text.MakeLower();
}

wxString uppered(wxString text)
{
    return text.MakeUpper();
}
} // namespace

std::string LowerCase(std::string_view text)
{
    return Utf8FromWxString(lowered(WxStringFromUtf8(text)));
}

std::string LowerCase(const std::string& text)
{
    return LowerCase(std::string_view(text));
}

std::string LowerCase(const char* text)
{
    return Utf8FromWxString(lowered(WxStringFromUtf8(text)));
}

std::wstring LowerCase(std::wstring_view text)
{
    return WideFromWxString(lowered(WxStringFromWide(text)));
}

std::wstring LowerCase(const std::wstring& text)
{
    return LowerCase(std::wstring_view(text));
}

std::wstring LowerCase(const wchar_t* text)
{
    return WideFromWxString(lowered(WxStringFromWide(text)));
}

wxString LowerCase(const wxString& text)
{
    return lowered(text);
}

std::string UpperCase(std::string_view text)
{
    return Utf8FromWxString(uppered(WxStringFromUtf8(text)));
}

std::string UpperCase(const std::string& text)
{
    return UpperCase(std::string_view(text));
}

std::string UpperCase(const char* text)
{
    return Utf8FromWxString(uppered(WxStringFromUtf8(text)));
}

std::wstring UpperCase(std::wstring_view text)
{
    return WideFromWxString(uppered(WxStringFromWide(text)));
}

std::wstring UpperCase(const std::wstring& text)
{
    return UpperCase(std::wstring_view(text));
}

std::wstring UpperCase(const wchar_t* text)
{
    return WideFromWxString(uppered(WxStringFromWide(text)));
}

wxString UpperCase(const wxString& text)
{
    return uppered(text);
}
