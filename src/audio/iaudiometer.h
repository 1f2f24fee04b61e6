#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>

#include "brio/async/channel.h"

namespace mg::audio {
struct MeterValue
{
    float amplitude = 0.f; // linear, 10^(db/20)
    float db = 0.f; // dBFS, -100 to 0
};

struct MeterSignal
{
    MeterValue peak;
    MeterValue rms;
};

// Peak and RMS levels of the audio played or recorded, per track and for the main output or input.
// Calling order: construction; dataChanged at any time; per stream start, any number of push, stop.
class IAudioMeter
{
public:
    using TrackId = int64_t;

    struct InterleavedSampleData
    {
        const float* data = nullptr;
        uint64_t sampleCount = 0; // frames
        uint64_t step = 1; // samples from one frame's sample of the channel to the next
        std::chrono::steady_clock::time_point time; // the moment from which the reading may show
    };

    virtual ~IAudioMeter() = default;

    // Audio callback thread only; takes no lock and allocates nothing.
    virtual void push(uint8_t audioChannel, const InterleavedSampleData& block, const std::optional<TrackId>& trackId)
        = 0;
    // Main thread.
    virtual void start(double sampleRate) = 0;
    virtual void stop() = 0;
    // Main thread. The same channel for a key as long as its track meter lives; no id is the main meter.
    virtual brio::async::Channel<uint8_t, MeterSignal> dataChanged(const std::optional<TrackId>& trackId) = 0;
};

using IAudioMeterPtr = std::unique_ptr<IAudioMeter>;

// A meter on Qt timers of the calling thread.
IAudioMeterPtr createAudioMeter();
} // namespace mg::audio
