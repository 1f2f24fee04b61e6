#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "audio/iaudioengine.h"

namespace mg::audio {
// The whole audio set-up; the driver controller holds the active one.
struct AudioConfiguration
{
    std::string audioApi;
    std::optional<std::string> outputDevice; // none: the API's default
    std::optional<std::string> inputDevice;
    int32_t inputChannels = 1;
    double bufferLength = 0; // ms
    bool automaticCompensationEnabled = false;
    double latencyCompensation = 0; // ms
    uint64_t defaultSampleRate = 0;
    std::string defaultSampleFormat; // display name
    bool asioUseDeviceSampleRate = true;
};

// Fields to change; an outer empty optional leaves the field alone, an empty inner device means the
// API's default device.
struct AudioConfigurationChange
{
    std::optional<std::string> audioApi;
    std::optional<std::optional<std::string>> outputDevice;
    std::optional<std::optional<std::string>> inputDevice;
    std::optional<int32_t> inputChannels;
    std::optional<double> bufferLength;
    std::optional<bool> automaticCompensationEnabled;
    std::optional<double> latencyCompensation;
    std::optional<uint64_t> defaultSampleRate;
    std::optional<std::string> defaultSampleFormat;
    std::optional<bool> asioUseDeviceSampleRate;
};

namespace AudioConfigurationDelta {
enum Flag : uint32_t {
    AudioApi = 0x001,
    OutputDevice = 0x002,
    InputDevice = 0x004,
    InputChannels = 0x008,
    BufferLength = 0x010,
    AutomaticCompensation = 0x020,
    LatencyCompensation = 0x040,
    DefaultSampleRate = 0x080,
    DefaultSampleFormat = 0x100,
    AsioUseDeviceSampleRate = 0x200,
    Routing = 0x007,
};
} // namespace AudioConfigurationDelta

// Equal when |a - b| * 1e9 <= min(|a|, |b|): two zeros are equal, zero and any other value are not,
// NaN equals nothing.
bool fuzzyEqual(double a, double b);

uint32_t configurationDelta(const AudioConfiguration& from, const AudioConfiguration& to);

// What the devices offer, for validating a change.
struct AudioDeviceOffer
{
    std::vector<std::string> audioApis;
    std::function<int32_t(const std::string& api, const std::optional<std::string>& inputDevice)> inputChannels;
    std::vector<std::string> sampleFormats;
    double defaultBufferLength = 100;
};

// The base with the change applied, or nothing when the change is invalid: an API not offered, a rate
// outside 1 ... 2147483647, a format not offered, or a length that is not a finite number.
std::optional<AudioConfiguration> mergeConfiguration(
    const AudioConfiguration& base, const AudioConfigurationChange& change, const AudioDeviceOffer& offer);

// Whether a running stream must stop for a change. sameWindow: the stream's project is the current
// project of the window that asks.
bool streamMustStop(
    uint32_t delta, uint64_t newDefaultRate, const std::optional<AudioStreamDescriptor>& stream, bool sameWindow);

// A stored default project rate that no stream could run at reads as the default.
uint64_t storedDefaultSampleRate(int64_t stored, uint64_t defaultRate);
} // namespace mg::audio
