#pragma once

#include <string>

#include "framework/global/types/string.h"

namespace loom {
// An application version: major.minor.patch with an optional pre-release suffix and its number,
// as in "4.1.0-beta.2". A version without suffix ranks above all pre-releases of the same numbers.
class Version
{
public:
    Version() = default;
    Version(int major, int minor, int patch, const String& suffix = String(), int suffixVersion = 0);
    explicit Version(const String& text);
    explicit Version(const std::string& text);

    int major() const { return m_major; }
    int minor() const { return m_minor; }
    int patch() const { return m_patch; }
    const String& suffix() const { return m_suffix; }
    int suffixVersion() const { return m_suffixVersion; }

    // "beta.2" sets the suffix "beta" and its number 2; an empty text changes nothing.
    void setSuffix(const String& text);

    bool isNull() const { return m_major == 0 && m_minor == 0 && m_patch == 0; }
    bool hasSuffix() const { return !m_suffix.isEmpty(); }

    String text() const;
    std::string stdText() const { return text().toStdString(); }

    bool operator==(const Version& other) const;
    bool operator!=(const Version& other) const { return !operator==(other); }
    // A strict weak ordering; two versions that differ only in how they spell a suffix ("b" and "beta")
    // are equivalent here though not equal.
    bool operator<(const Version& other) const;
    bool operator<=(const Version& other) const { return operator==(other) || operator<(other); }

private:
    int m_major = 0;
    int m_minor = 0;
    int m_patch = 0;
    String m_suffix;
    int m_suffixVersion = 0;
};
} // namespace loom
