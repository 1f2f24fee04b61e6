#include "audio/audioconfiguration.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace mg::audio {
namespace {
constexpr uint64_t MaxRate = std::numeric_limits<int32_t>::max();

bool deviceDiffers(const std::optional<std::string>& a, const std::optional<std::string>& b)
{
    return a.has_value() != b.has_value() || (a && *a != *b);
}
} // namespace

bool fuzzyEqual(double a, double b)
{
    return std::fabs(a - b) * 1000000000.0 <= std::min(std::fabs(a), std::fabs(b));
}

uint32_t configurationDelta(const AudioConfiguration& from, const AudioConfiguration& to)
{
    using namespace AudioConfigurationDelta;
    uint32_t delta = 0;
    if (from.audioApi != to.audioApi) {
        delta |= AudioApi;
    }
    if (deviceDiffers(from.outputDevice, to.outputDevice)) {
        delta |= OutputDevice;
    }
    if (deviceDiffers(from.inputDevice, to.inputDevice)) {
        delta |= InputDevice;
    }
    if (from.inputChannels != to.inputChannels) {
        delta |= InputChannels;
    }
    if (!fuzzyEqual(from.bufferLength, to.bufferLength)) {
        delta |= BufferLength;
    }
    if (from.automaticCompensationEnabled != to.automaticCompensationEnabled) {
        delta |= AutomaticCompensation;
    }
    if (!fuzzyEqual(from.latencyCompensation, to.latencyCompensation)) {
        delta |= LatencyCompensation;
    }
    if (from.defaultSampleRate != to.defaultSampleRate) {
        delta |= DefaultSampleRate;
    }
    if (from.defaultSampleFormat != to.defaultSampleFormat) {
        delta |= DefaultSampleFormat;
    }
    if (from.asioUseDeviceSampleRate != to.asioUseDeviceSampleRate) {
        delta |= AsioUseDeviceSampleRate;
    }
    return delta;
}

std::optional<AudioConfiguration> mergeConfiguration(
    const AudioConfiguration& base, const AudioConfigurationChange& change, const AudioDeviceOffer& offer)
{
    AudioConfiguration merged = base;
    if (change.audioApi) {
        if (std::find(offer.audioApis.begin(), offer.audioApis.end(), *change.audioApi) == offer.audioApis.end()) {
            return std::nullopt;
        }
        merged.audioApi = *change.audioApi;
    }
    if (change.outputDevice) {
        merged.outputDevice = *change.outputDevice;
    }
    if (change.inputDevice) {
        merged.inputDevice = *change.inputDevice;
    }

    const int32_t available = offer.inputChannels ? offer.inputChannels(merged.audioApi, merged.inputDevice) : 0;
    if (available <= 0) {
        merged.inputChannels = 0;
    } else {
        const int32_t wanted = change.inputChannels.value_or(base.inputChannels);
        merged.inputChannels = std::clamp(wanted, 1, available);
    }

    if (change.bufferLength) {
        const double length = *change.bufferLength;
        // An endless buffer is no buffer length at all; a negative or NaN one means the default.
        if (std::isinf(length)) {
            return std::nullopt;
        }
        merged.bufferLength = length >= 0 ? length : offer.defaultBufferLength;
    }
    if (change.automaticCompensationEnabled) {
        merged.automaticCompensationEnabled = *change.automaticCompensationEnabled;
    }
    if (change.latencyCompensation) {
        if (!std::isfinite(*change.latencyCompensation)) {
            return std::nullopt;
        }
        merged.latencyCompensation = *change.latencyCompensation;
    }
    if (change.defaultSampleRate) {
        if (*change.defaultSampleRate < 1 || *change.defaultSampleRate > MaxRate) {
            return std::nullopt;
        }
        merged.defaultSampleRate = *change.defaultSampleRate;
    }
    if (change.defaultSampleFormat) {
        const auto& formats = offer.sampleFormats;
        if (std::find(formats.begin(), formats.end(), *change.defaultSampleFormat) == formats.end()) {
            return std::nullopt;
        }
        merged.defaultSampleFormat = *change.defaultSampleFormat;
    }
    if (change.asioUseDeviceSampleRate) {
        merged.asioUseDeviceSampleRate = *change.asioUseDeviceSampleRate;
    }
    return merged;
}

bool streamMustStop(
    uint32_t delta, uint64_t newDefaultRate, const std::optional<AudioStreamDescriptor>& stream, bool sameWindow)
{
    using namespace AudioConfigurationDelta;
    if (!stream) {
        return false;
    }
    if (delta & (Routing | BufferLength | AsioUseDeviceSampleRate)) {
        return true;
    }
    if (!sameWindow) {
        return false;
    }
    const bool rateMatters
        = (delta & DefaultSampleRate) && !fuzzyEqual(stream->sampleRate, static_cast<double>(newDefaultRate));
    switch (stream->kind) {
    case AudioStreamKind::Monitoring:
        return rateMatters || (delta & InputChannels);
    case AudioStreamKind::Recording:
        return rateMatters || (delta & (InputChannels | AutomaticCompensation | LatencyCompensation));
    case AudioStreamKind::Playback:
        return false;
    }
    return false;
}

uint64_t storedDefaultSampleRate(int64_t stored, uint64_t defaultRate)
{
    return stored >= 1 && static_cast<uint64_t>(stored) <= MaxRate ? static_cast<uint64_t>(stored) : defaultRate;
}
} // namespace mg::audio
