#include "brio/strings/strings.h"

namespace brio::strings {
namespace {
// The "C" locale's isspace, independent of the process locale.
bool isCSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}
} // namespace

void split(const std::string& str, std::vector<std::string>& out, const std::string& delim)
{
    if (delim.empty()) {
        out.push_back(str);
        return;
    }

    size_t start = 0;
    size_t pos = str.find(delim);
    while (pos != std::string::npos) {
        out.push_back(str.substr(start, pos - start));
        start = pos + delim.size();
        pos = str.find(delim, start);
    }
    out.push_back(str.substr(start));
}

bool replace(std::string& str, const std::string& from, const std::string& to)
{
    if (from.empty()) {
        return false;
    }
    const size_t pos = str.find(from);
    if (pos == std::string::npos) {
        return false;
    }
    str.replace(pos, from.size(), to);
    return true;
}

void trim(std::string& str)
{
    size_t end = str.size();
    while (end > 0 && isCSpace(str[end - 1])) {
        --end;
    }
    size_t begin = 0;
    while (begin < end && isCSpace(str[begin])) {
        ++begin;
    }
    str = str.substr(begin, end - begin);
}
} // namespace brio::strings
