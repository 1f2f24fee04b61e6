#pragma once

#include <string>
#include <string_view>
#include <unordered_map>

//! Every byte but ASCII letters, digits and "-._~" becomes %XX (upper-case hexadecimal).
std::string PercentEncode(const std::string& text);
//! "+" stays "+". A bad hex digit counts as 0; a "%" without two bytes after it ends the text.
std::string PercentDecode(const std::string& text);

//! Views into the caller's URL text, which must outlive them. Nothing is decoded.
struct UrlParts
{
    std::string_view scheme;
    std::string_view userInfo;
    std::string_view host;
    std::string_view port;
    std::string_view path;
    std::string_view query;
    std::string_view fragment;
};

UrlParts SplitUrl(std::string_view url);

//! Keys and values are views into `query`; the first occurrence of a key wins.
std::unordered_map<std::string_view, std::string_view> SplitQuery(std::string_view query, std::string_view delimiter);
