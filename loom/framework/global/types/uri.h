#pragma once

#include <map>
#include <string>

#include "framework/global/types/string.h"
#include "framework/global/types/val.h"

namespace loom {
// A light URI: a scheme and a path, naming a dialog, a page or an action target ("loom://...").
class Uri
{
public:
    Uri() = default;
    explicit Uri(const std::string& text);
    explicit Uri(const String& text);
    Uri(const std::string& scheme, const std::string& text);

    const std::string& scheme() const { return m_scheme; }
    void setScheme(const std::string& scheme) { m_scheme = scheme; }
    const std::string& path() const { return m_path; }
    void setPath(const std::string& path) { m_path = path; }

    bool isValid() const { return !m_scheme.empty() && !m_path.empty(); }

    // scheme + "://" + path
    std::string text() const;

    bool operator==(const Uri& other) const { return m_scheme == other.m_scheme && m_path == other.m_path; }
    bool operator!=(const Uri& other) const { return !operator==(other); }

private:
    std::string m_scheme;
    std::string m_path;
};

// A URI with named parameters, read from and written to the text after "?". A single-quoted value may
// hold "&" and "=".
class UriQuery
{
public:
    using Params = std::map<std::string, Val>;

    UriQuery() = default;
    explicit UriQuery(const Uri& uri);
    explicit UriQuery(const std::string& text);
    explicit UriQuery(const String& text);

    const Uri& uri() const { return m_uri; }
    bool isValid() const { return m_uri.isValid(); }
    void setScheme(const std::string& scheme) { m_uri.setScheme(scheme); }

    const Params& params() const { return m_params; }
    UriQuery& setParams(const Params& params);
    UriQuery withParams(const Params& params) const;

    bool contains(const std::string& key) const { return m_params.find(key) != m_params.end(); }
    Val paramOr(const std::string& key, const Val& def = Val()) const;
    void putParam(const std::string& key, const Val& value) { m_params[key] = value; }
    UriQuery withParam(const std::string& key, const Val& value) const;

    // Parameters in name order, unquoted and unescaped.
    std::string text() const;

    bool operator==(const UriQuery& other) const;
    bool operator!=(const UriQuery& other) const { return !operator==(other); }

private:
    static Params parseParams(const std::string& text);

    Uri m_uri;
    Params m_params;
};

// Replaces each "%XX" by the byte it stands for; a "%" without two hexadecimal digits after it stays.
std::string percentDecode(const std::string& text);
} // namespace loom
