#include "version.h"

#include <array>
#include <climits>
#include <cstdint>

#include "brio/logger/log.h"

using namespace loom;

namespace {
const std::array<const char16_t*, 4> KNOWN_SUFFIXES = { u"dev", u"alpha", u"beta", u"rc" };

// The rank of the first known suffix that starts with the text; -1 for an unknown one.
int suffixRank(const String& suffix)
{
    for (size_t i = 0; i < KNOWN_SUFFIXES.size(); ++i) {
        if (String(KNOWN_SUFFIXES[i]).startsWith(suffix)) {
            return static_cast<int>(i);
        }
    }
    return -1;
}
} // namespace

Version::Version(int major, int minor, int patch, const String& suffix, int suffixVersion)
    : m_major(major)
    , m_minor(minor)
    , m_patch(patch)
    , m_suffix(suffix)
    , m_suffixVersion(suffixVersion)
{ }

Version::Version(const std::string& text)
    : Version(String::fromStdString(text))
{ }

Version::Version(const String& text)
{
    const size_t dash = text.indexOf(Char(u'-'));
    const String numeric = dash == String::npos ? text : text.left(dash);
    if (numeric.isEmpty()) {
        return;
    }

    // Components beyond the third are ignored; an oversized component saturates instead of wrapping.
    int components[3] = { 0, 0, 0 };
    int64_t value = 0;
    size_t index = 0;
    for (size_t i = 0; i < numeric.size(); ++i) {
        const char16_t c = numeric[i];
        if (c >= u'0' && c <= u'9') {
            value = std::min<int64_t>(value * 10 + (c - u'0'), INT_MAX);
        } else if (c == u'.' || c == 0) {
            if (index < 3) {
                components[index] = static_cast<int>(value);
            }
            value = 0;
            ++index;
        } else {
            return;
        }
    }
    if (index < 3) {
        components[index] = static_cast<int>(value);
    }

    m_major = components[0];
    m_minor = components[1];
    m_patch = components[2];

    if (dash != String::npos) {
        setSuffix(text.mid(dash + 1));
    }
}

void Version::setSuffix(const String& text)
{
    if (text.isEmpty()) {
        return;
    }

    const StringList parts = text.split(Char(u'.'));
    m_suffix = parts.at(0);
    m_suffixVersion = parts.size() > 1 ? parts.at(1).toInt() : 0;
}

String Version::text() const
{
    String result = String(u"%1.%2.%3").arg(String::number(m_major), String::number(m_minor), String::number(m_patch));
    if (!m_suffix.isEmpty()) {
        result.append(u"-").append(m_suffix);
        if (m_suffixVersion > 0) {
            result.append(u".").append(String::number(m_suffixVersion));
        }
    }
    return result;
}

bool Version::operator==(const Version& other) const
{
    return m_major == other.m_major && m_minor == other.m_minor && m_patch == other.m_patch
        && m_suffix == other.m_suffix && m_suffixVersion == other.m_suffixVersion;
}

bool Version::operator<(const Version& other) const
{
    if (m_major != other.m_major) {
        return m_major < other.m_major;
    }
    if (m_minor != other.m_minor) {
        return m_minor < other.m_minor;
    }
    if (m_patch != other.m_patch) {
        return m_patch < other.m_patch;
    }

    if (!hasSuffix()) {
        return false;
    }
    if (!other.hasSuffix()) {
        return true;
    }

    const int rank = suffixRank(m_suffix);
    const int otherRank = suffixRank(other.m_suffix);
    if (rank < 0 || otherRank < 0) {
        LOGE() << "Invalid version suffix; current " << m_suffix << ", update " << other.m_suffix;
    }

    // Unknown suffixes rank below every known one and among themselves by their text, so that the
    // order stays strict and weak (sorting and maps need that) while an unknown pre-release still
    // counts as older than any known one.
    if (rank != otherRank) {
        return rank < otherRank;
    }
    if (rank < 0 && m_suffix != other.m_suffix) {
        return m_suffix < other.m_suffix;
    }
    return m_suffixVersion < other.m_suffixVersion;
}
