#include "HwMixerLevels.h"

#include <algorithm>
#include <cctype>
#include <cmath>

float AlsaVolumeFromRaw(long raw, long min, long max)
{
    if (max <= min)
        return 0.0f;
    // Controls whose range does not start at 0 (decibel-like ranges, offsets) read from their minimum.
    const double volume = static_cast<double>(raw - min) / static_cast<double>(max - min);
    return static_cast<float>(std::clamp(volume, 0.0, 1.0));
}

long AlsaRawFromVolume(float volume, long min, long max)
{
    if (max <= min)
        return min;
    const double v = std::isfinite(volume) ? std::clamp(static_cast<double>(volume), 0.0, 1.0) : 0.0;
    return min + static_cast<long>(static_cast<double>(max - min) * v + 0.5);
}

std::string OssMixerPathForDevice(const std::string& deviceName)
{
    auto digits = deviceName.end();
    while (digits != deviceName.begin() && std::isdigit(static_cast<unsigned char>(*(digits - 1))))
        --digits;
    const std::string number(digits, deviceName.end());
    // Two significant digits are above 9 whatever they are; checking first keeps stoi from overflowing.
    const auto significant = number.find_first_not_of('0');
    if (significant != std::string::npos && number.size() - significant > 1)
        return {};
    const int n = number.empty() ? 0 : std::stoi(number);
    return OssMixerPathForSlot(n);
}

std::string OssMixerPathForSlot(int slot)
{
    if (slot < 0 || slot > 9)
        return {};
    // Device N's mixer is "/dev/mixerN"; "/dev/mixer" stands for the first.
    return slot == 0 ? std::string { "/dev/mixer" } : "/dev/mixer" + std::to_string(slot);
}

float OssVolumeFromLevel(int level, bool stereo)
{
    const int left = level & 0xff;
    const int right = (level >> 8) & 0xff;
    if (stereo)
        return (left + right) / 200.0f;
    return left / 100.0f;
}

int OssLevelFromVolume(float volume)
{
    const float v = std::isfinite(volume) ? std::clamp(volume, 0.0f, 1.0f) : 0.0f;
    const int level = static_cast<int>(v * 100 + 0.5);
    return level + 256 * level;
}
