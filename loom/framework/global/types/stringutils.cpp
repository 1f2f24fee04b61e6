#include "stringutils.h"

#include "brio/strings/strings.h"

#include <algorithm>
#include <cctype>
#include <numeric>

using namespace loom;

namespace {
bool at(const std::string& text, size_t pos, const std::string& part)
{
    return !part.empty() && text.compare(pos, part.size(), part) == 0 && pos + part.size() <= text.size();
}
} // namespace

bool strings::replaceFirst(std::string& str, const std::string& from, const std::string& to)
{
    return brio::strings::replace(str, from, to);
}

std::string strings::joinEscaped(
    const std::vector<std::string>& list, const std::string& separator, const std::string& escape)
{
    std::string result;
    for (size_t i = 0; i < list.size(); ++i) {
        if (i > 0) {
            result += separator;
        }
        const std::string& item = list[i];
        if (escape.empty()) {
            result += item;
            continue;
        }
        size_t pos = 0;
        while (pos < item.size()) {
            if (at(item, pos, escape)) {
                result += escape;
                result += escape;
                pos += escape.size();
            } else if (at(item, pos, separator)) {
                result += escape;
                result += separator;
                pos += separator.size();
            } else {
                result += item[pos++];
            }
        }
    }
    return result;
}

void strings::splitEscaped(
    const std::string& text, std::vector<std::string>& list, const std::string& separator, const std::string& escape)
{
    if (escape.empty()) {
        if (separator.empty()) {
            list.push_back(text);
            return;
        }
        size_t start = 0;
        for (size_t pos = text.find(separator); pos != std::string::npos; pos = text.find(separator, start)) {
            list.push_back(text.substr(start, pos - start));
            start = pos + separator.size();
        }
        list.push_back(text.substr(start));
        return;
    }

    std::string piece;
    size_t pos = 0;
    while (pos < text.size()) {
        if (!at(text, pos, escape)) {
            if (at(text, pos, separator)) {
                list.push_back(piece);
                piece.clear();
                pos += separator.size();
            } else {
                piece += text[pos++];
            }
            continue;
        }
        const size_t next = pos + escape.size();
        if (at(text, next, escape)) {
            piece += escape;
            pos = next + escape.size();
        } else if (separator.empty() || at(text, next, separator)) {
            piece += separator;
            pos = next + separator.size();
        } else if (next >= text.size()) {
            break;
        } else {
            piece += text[next];
            pos = next + 1;
        }
    }
    list.push_back(piece);
}

void strings::ltrim(std::string& str)
{
    const auto first = std::find_if(str.begin(), str.end(), [](unsigned char c) { return !std::isspace(c); });
    str.erase(str.begin(), first);
}

void strings::rtrim(std::string& str)
{
    const auto last = std::find_if(str.rbegin(), str.rend(), [](unsigned char c) { return !std::isspace(c); });
    str.erase(last.base(), str.end());
}

void strings::trim(std::string& str)
{
    rtrim(str);
    ltrim(str);
}

std::string strings::toLower(const std::string& str)
{
    std::string result(str);
    std::transform(result.begin(), result.end(), result.begin(),
        [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return result;
}

bool strings::startsWith(std::string_view str, std::string_view prefix)
{
    return str.substr(0, prefix.size()) == prefix;
}

bool strings::endsWith(std::string_view str, std::string_view suffix)
{
    return str.size() >= suffix.size() && str.substr(str.size() - suffix.size()) == suffix;
}

std::string strings::leftJustified(const std::string& text, size_t width)
{
    std::string result = text.substr(0, width);
    result.resize(width, ' ');
    return result;
}

bool strings::lessThanCaseInsensitive(const std::string& a, const std::string& b)
{
    // std::string compares through char_traits<char>, which orders bytes as unsigned values.
    const int lowered = toLower(a).compare(toLower(b));
    if (lowered != 0) {
        return lowered < 0;
    }
    return a < b;
}

size_t strings::levenshteinDistance(const std::string& a, const std::string& b)
{
    std::vector<size_t> row(b.size() + 1);
    std::iota(row.begin(), row.end(), size_t(0));
    for (size_t i = 1; i <= a.size(); ++i) {
        size_t diagonal = row[0];
        row[0] = i;
        for (size_t j = 1; j <= b.size(); ++j) {
            const size_t above = row[j];
            row[j] = std::min({ row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1) });
            diagonal = above;
        }
    }
    return row[b.size()];
}
