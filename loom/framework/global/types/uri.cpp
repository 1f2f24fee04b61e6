#include "uri.h"
#include "framework/global/types/numbers.h"

#include <cctype>
#include <vector>

#include "brio/logger/log.h"

using namespace loom;

namespace {
std::string pathOf(const std::string& text)
{
    const size_t colon = text.find(':');
    const size_t query = text.find('?');
    if (colon == std::string::npos) {
        return text.substr(0, query);
    }

    // Skips ":" and the "//" that follows it.
    const size_t start = colon + 3;
    if (start >= text.size()) {
        return std::string();
    }
    if (query == std::string::npos || query < start) {
        return text.substr(start);
    }
    return text.substr(start, query - start);
}

void trim(std::string& text)
{
    size_t begin = 0;
    while (begin < text.size() && std::isspace(static_cast<unsigned char>(text[begin]))) {
        ++begin;
    }
    size_t end = text.size();
    while (end > begin && std::isspace(static_cast<unsigned char>(text[end - 1]))) {
        --end;
    }
    text = text.substr(begin, end - begin);
}

std::vector<std::string> split(const std::string& text, char separator)
{
    std::vector<std::string> parts;
    size_t start = 0;
    while (true) {
        const size_t pos = text.find(separator, start);
        if (pos == std::string::npos) {
            parts.push_back(text.substr(start));
            break;
        }
        parts.push_back(text.substr(start, pos - start));
        start = pos + 1;
    }
    return parts;
}

} // namespace

Uri::Uri(const std::string& text)
    : m_path(pathOf(text))
{
    const size_t colon = text.find(':');
    if (colon != std::string::npos) {
        m_scheme = text.substr(0, colon);
    }
}

Uri::Uri(const String& text)
    : Uri(text.toStdString())
{ }

Uri::Uri(const std::string& scheme, const std::string& text)
    : m_scheme(scheme)
    , m_path(pathOf(text))
{ }

std::string Uri::text() const
{
    return m_scheme + "://" + m_path;
}

UriQuery::UriQuery(const Uri& uri)
    : m_uri(uri)
{ }

UriQuery::UriQuery(const std::string& text)
    : m_uri(text)
    , m_params(parseParams(text))
{ }

UriQuery::UriQuery(const String& text)
    : UriQuery(text.toStdString())
{ }

UriQuery& UriQuery::setParams(const Params& params)
{
    m_params = params;
    return *this;
}

UriQuery UriQuery::withParams(const Params& params) const
{
    UriQuery copy = *this;
    copy.m_params = params;
    return copy;
}

Val UriQuery::paramOr(const std::string& key, const Val& def) const
{
    const auto it = m_params.find(key);
    return it == m_params.end() ? def : it->second;
}

UriQuery UriQuery::withParam(const std::string& key, const Val& value) const
{
    UriQuery copy = *this;
    copy.putParam(key, value);
    return copy;
}

std::string UriQuery::text() const
{
    std::string result = m_uri.text();
    if (m_params.empty()) {
        return result;
    }

    result += "?";
    bool first = true;
    for (const auto& [name, value] : m_params) {
        if (!first) {
            result += "&";
        }
        first = false;
        result += name + "=" + value.toString();
    }
    return result;
}

bool UriQuery::operator==(const UriQuery& other) const
{
    return m_uri == other.m_uri && m_params == other.m_params;
}

UriQuery::Params UriQuery::parseParams(const std::string& text)
{
    Params params;
    const size_t questionMark = text.find('?');
    if (questionMark == std::string::npos) {
        return params;
    }

    std::string query = text.substr(questionMark + 1);
    trim(query);

    // Quoted values may hold "&" and "="; they are set aside under placeholders while the text is split.
    std::vector<std::string> segments;
    size_t open = query.find('\'');
    while (open != std::string::npos) {
        const size_t close = query.find('\'', open + 1);
        if (close == std::string::npos) {
            break;
        }
        segments.push_back(query.substr(open, close - open + 1));
        open = query.find('\'', close + 1);
    }

    std::map<std::string, std::string> placeholders;
    for (size_t i = 0; i < segments.size(); ++i) {
        std::string placeholder = "s";
        placeholder += std::to_string(i);
        const size_t pos = query.find(segments[i]);
        if (pos != std::string::npos) {
            query.replace(pos, segments[i].size(), placeholder);
        }
        placeholders[placeholder] = segments[i];
    }

    if (query.empty()) {
        return params;
    }

    for (const std::string& part : split(query, '&')) {
        const size_t equals = part.find('=');
        if (equals == std::string::npos) {
            LOGE() << "Invalid param: " << part << ", in uri: " << text;
            continue;
        }

        std::string name = part.substr(0, equals);
        trim(name);
        std::string value = part.substr(equals + 1);

        if (value == "true") {
            params[name] = Val(true);
            continue;
        }
        if (value == "false") {
            params[name] = Val(false);
            continue;
        }

        const auto segment = placeholders.find(value);
        if (segment != placeholders.end()) {
            value = segment->second;
        }
        trim(value);
        if (value.size() > 2 && value.front() == '\'' && value.back() == '\'') {
            value = value.substr(1, value.size() - 2);
        }
        params[name] = Val(value);
    }

    return params;
}

std::string loom::percentDecode(const std::string& text)
{
    std::string result;
    result.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '%' && i + 2 < text.size()) {
            const int high = numbers::hexDigitValue(text[i + 1]);
            const int low = numbers::hexDigitValue(text[i + 2]);
            if (high >= 0 && low >= 0) {
                result.push_back(static_cast<char>(high * 16 + low));
                i += 2;
                continue;
            }
        }
        result.push_back(c);
    }
    return result;
}
