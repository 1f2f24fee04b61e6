#include "UrlConversions.h"

namespace {
bool isUnreserved(unsigned char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.'
        || c == '_' || c == '~';
}

unsigned char nibble(char c)
{
    if (c >= '0' && c <= '9') {
        return static_cast<unsigned char>(c - '0');
    }
    if (c >= 'A' && c <= 'F') {
        return static_cast<unsigned char>(c - 'A' + 10);
    }
    if (c >= 'a' && c <= 'f') {
        return static_cast<unsigned char>(c - 'a' + 10);
    }
    return 0;
}
} // namespace

std::string PercentEncode(const std::string& text)
{
    static constexpr char hex[] = "0123456789ABCDEF";
    std::string result;
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (isUnreserved(byte)) {
            result.push_back(c);
        } else {
            result.push_back('%');
            result.push_back(hex[byte >> 4]);
            result.push_back(hex[byte & 0x0F]);
        }
    }
    return result;
}

std::string PercentDecode(const std::string& text)
{
    std::string result;
    const size_t size = text.size();
    for (size_t i = 0; i < size; ++i) {
        if (text[i] != '%') {
            result.push_back(text[i]);
            continue;
        }
        if (i + 2 >= size) {
            break;
        }
        result.push_back(static_cast<char>((nibble(text[i + 1]) << 4) | nibble(text[i + 2])));
        i += 2;
    }
    return result;
}

UrlParts SplitUrl(std::string_view url)
{
    UrlParts parts;
    if (url.empty()) {
        return parts;
    }
    std::string_view rest = url;
    if (const size_t schemeEnd = url.find("://"); schemeEnd != std::string_view::npos) {
        parts.scheme = url.substr(0, schemeEnd);
        rest = url.substr(schemeEnd + 3);
        if (rest.empty()) {
            return parts;
        }
    }
    if (const size_t hash = rest.find('#'); hash != std::string_view::npos) {
        parts.fragment = rest.substr(hash + 1);
        rest = rest.substr(0, hash);
    }
    if (const size_t question = rest.find('?'); question != std::string_view::npos) {
        parts.query = rest.substr(question + 1);
        rest = rest.substr(0, question);
    }
    if (const size_t slash = rest.find('/'); slash != std::string_view::npos) {
        parts.path = rest.substr(slash + 1);
        rest = rest.substr(0, slash);
    }
    if (const size_t at = rest.find('@'); at != std::string_view::npos) {
        parts.userInfo = rest.substr(0, at);
        rest = rest.substr(at + 1);
    }
    if (const size_t colon = rest.find(':'); colon != std::string_view::npos) {
        parts.port = rest.substr(colon + 1);
        rest = rest.substr(0, colon);
    }
    parts.host = rest;
    return parts;
}

std::unordered_map<std::string_view, std::string_view> SplitQuery(std::string_view query, std::string_view delimiter)
{
    std::unordered_map<std::string_view, std::string_view> result;
    while (!query.empty()) {
        std::string_view piece;
        const size_t end = delimiter.empty() ? std::string_view::npos : query.find(delimiter);
        if (end == std::string_view::npos) {
            piece = query;
            query = {};
        } else {
            piece = query.substr(0, end);
            query = query.substr(end + delimiter.size());
        }
        const size_t equals = piece.find('=');
        if (equals == std::string_view::npos) {
            result.emplace(piece, std::string_view());
        } else {
            result.emplace(piece.substr(0, equals), piece.substr(equals + 1));
        }
    }
    return result;
}
