#include "CodeConversions.h"

#include <stdexcept>

#include <wx/strconv.h>

std::string Utf8FromWxString(const wxString& text)
{
    if (text.empty()) {
        return {};
    }
    size_t length = 0;
    const wxCharBuffer buffer = wxConvUTF8.cWC2MB(text.wc_str(), text.length(), &length);
    if (!buffer.data()) {
        return {};
    }
    return std::string(buffer.data(), length);
}

wxString WxStringFromUtf8(std::string_view text)
{
    if (text.empty()) {
        return {};
    }
    // Strict: an invalid byte fails the whole text instead of being mapped to something else.
    const wxMBConvUTF8 converter(wxMBConvUTF8::MAP_INVALID_UTF8_NOT);
    size_t length = 0;
    const wxWCharBuffer buffer = converter.cMB2WC(text.data(), text.size(), &length);
    if (!buffer.data()) {
        return {};
    }
    return wxString(buffer.data(), length);
}

wxString WxStringFromUtf8(const std::string& text)
{
    return WxStringFromUtf8(std::string_view(text));
}

wxString WxStringFromUtf8(const char* text)
{
    return text ? WxStringFromUtf8(std::string_view(text)) : wxString();
}

namespace {
[[noreturn]] void throwBadUtf8()
{
    throw std::range_error("invalid UTF-8 sequence");
}

bool isContinuation(unsigned char byte)
{
    return (byte & 0xC0) == 0x80;
}
} // namespace

std::wstring WideFromUtf8(std::string_view text)
{
    std::wstring result;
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
            throwBadUtf8();
        }
        size_t j = 1;
        for (; j <= extra && i + j < size; ++j) {
            const unsigned char byte = bytes[i + j];
            if (!isContinuation(byte)) {
                throwBadUtf8();
            }
            codePoint = (codePoint << 6) | (byte & 0x3F);
        }
        if (j <= extra) {
            // A sequence cut off by the end of the input is dropped, not reported.
            break;
        }
        if (codePoint < minimum || codePoint > 0x10FFFF || (codePoint >= 0xD800 && codePoint <= 0xDFFF)) {
            throwBadUtf8();
        }
        result.push_back(wchar_t(codePoint));
        i += extra + 1;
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
    result.reserve(text.size());
    for (const wchar_t unit : text) {
        const auto codePoint = static_cast<char32_t>(unit);
        if (codePoint < 0x80) {
            result.push_back(char(codePoint));
        } else if (codePoint < 0x800) {
            result.push_back(char(0xC0 | (codePoint >> 6)));
            result.push_back(char(0x80 | (codePoint & 0x3F)));
        } else if (codePoint < 0x10000) {
            if (codePoint >= 0xD800 && codePoint <= 0xDFFF) {
                throw std::range_error("surrogate code point has no UTF-8 form");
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
            throw std::range_error("code point above U+10FFFF");
        }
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
