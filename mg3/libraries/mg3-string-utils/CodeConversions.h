#pragma once

#include <string>
#include <string_view>

#include <wx/string.h>

// Conversions between the engine's wxString, UTF-8 byte strings and standard wide strings.
// The wxWidgets-based ones give an empty result for text they cannot convert; the wide/UTF-8
// ones throw std::range_error. None substitutes a replacement character.

std::string Utf8FromWxString(const wxString& text);

wxString WxStringFromUtf8(const std::string& text);
wxString WxStringFromUtf8(std::string_view text);
wxString WxStringFromUtf8(const char* text);

std::wstring WideFromUtf8(const std::string& text);
std::wstring WideFromUtf8(std::string_view text);
std::wstring WideFromUtf8(const char* text);

std::string Utf8FromWide(const std::wstring& text);
std::string Utf8FromWide(std::wstring_view text);
std::string Utf8FromWide(const wchar_t* text);

wxString WxStringFromWide(const std::wstring& text);
wxString WxStringFromWide(std::wstring_view text);
wxString WxStringFromWide(const wchar_t* text);

std::wstring WideFromWxString(const wxString& text);

// Case copies, by the C library's wide-character case mapping. Invalid UTF-8 gives an empty result.
std::string LowerCase(const std::string& text);
std::string LowerCase(std::string_view text);
std::string LowerCase(const char* text);
std::wstring LowerCase(const std::wstring& text);
std::wstring LowerCase(std::wstring_view text);
std::wstring LowerCase(const wchar_t* text);
wxString LowerCase(const wxString& text);

std::string UpperCase(const std::string& text);
std::string UpperCase(std::string_view text);
std::string UpperCase(const char* text);
std::wstring UpperCase(const std::wstring& text);
std::wstring UpperCase(std::wstring_view text);
std::wstring UpperCase(const wchar_t* text);
wxString UpperCase(const wxString& text);
