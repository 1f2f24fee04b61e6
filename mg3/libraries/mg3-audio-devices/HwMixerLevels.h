#pragma once

#include <string>

// The arithmetic and naming of the hardware mixer's back-ends, apart from the devices they act on.

//! A raw ALSA control value as a volume, over the control's own range [min, max]
float AlsaVolumeFromRaw(long raw, long min, long max);
//! The raw ALSA control value for a volume, rounded, within [min, max]
long AlsaRawFromVolume(float volume, long min, long max);

//! The OSS mixer device of a PortAudio device name: its trailing number n picks "/dev/mixer" for
//! 0 and "/dev/mixerN" for 1 to 9; empty (no mixer) above 9
std::string OssMixerPathForDevice(const std::string& deviceName);
//! The path probed for mixer slot 0 to 9: "/dev/mixer", then "/dev/mixer1" to "/dev/mixer9"
std::string OssMixerPathForSlot(int slot);

//! An OSS level word (left in bits 0-7, right in 8-15, each 0-100) as a volume
float OssVolumeFromLevel(int level, bool stereo);
//! The level word that sets both sides to a volume
int OssLevelFromVolume(float volume);
