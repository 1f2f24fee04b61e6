#pragma once

#include <cstdint>
#include <tuple>

//! The format version of a project file, stored packed in the database's user_version
struct ProjectFileVersion
{
    uint8_t major { 0 };
    uint8_t minor { 0 };
    uint8_t revision { 0 };
    uint8_t modLevel { 0 };

    constexpr uint32_t Pack() const
    {
        return (uint32_t { major } << 24) | (uint32_t { minor } << 16) | (uint32_t { revision } << 8) | modLevel;
    }
    static constexpr ProjectFileVersion Unpack(uint32_t packed)
    {
        return { static_cast<uint8_t>(packed >> 24), static_cast<uint8_t>(packed >> 16),
            static_cast<uint8_t>(packed >> 8), static_cast<uint8_t>(packed) };
    }
    constexpr bool IsValid() const { return major != 0; }

    friend constexpr bool operator<(const ProjectFileVersion& a, const ProjectFileVersion& b)
    {
        return std::tie(a.major, a.minor, a.revision, a.modLevel) < std::tie(b.major, b.minor, b.revision, b.modLevel);
    }
    friend constexpr bool operator==(const ProjectFileVersion& a, const ProjectFileVersion& b) = default;
};

//! Written into new and upgraded files, and the newest version this build opens
inline constexpr ProjectFileVersion CurrentProjectFileVersion { 4, 0, 0, 1 };
