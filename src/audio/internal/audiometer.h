#pragma once

#include <array>
#include <atomic>
#include <deque>
#include <map>
#include <memory>
#include <unordered_map>

#include "brio/async/asyncable.h"

#include "audio/iaudiometer.h"
#include "audio/itimer.h"

namespace mg::audio {
// A block reduced on the audio thread, on its way to the main thread.
struct MeterReading
{
    int64_t key = -1;
    int64_t time = 0; // steady-clock nanoseconds
    float peak = 0.f;
    float rms = 0.f;
    // The run that made it: a push that passed its running check before a stop finishes with the
    // old run's number, and the next run ignores it.
    uint32_t run = 0;
    uint8_t audioChannel = 0;
};
static_assert(sizeof(MeterReading) == 32);

struct MeterLevel
{
    float db = -100.f;
    int32_t holdTicks = 0;

    void raise(float linear, int32_t hold);
    void decay();
};

struct ChannelMeter
{
    MeterLevel peak;
    MeterLevel rms;
};

class alignas(64) AudioMeter : public IAudioMeter, public brio::async::Asyncable
{
public:
    static constexpr int64_t MainKey = -2;
    static constexpr uint64_t RingSize = 1024;
    static constexpr std::chrono::milliseconds UpdateInterval { 16 };
    static constexpr std::chrono::milliseconds ResetInterval { 2777 };

    AudioMeter(std::unique_ptr<ITimer> updateTimer, std::unique_ptr<ITimer> resetTimer);
    ~AudioMeter() override;

    void push(uint8_t audioChannel, const InterleavedSampleData& block, const std::optional<TrackId>& trackId) override;
    void start(double sampleRate) override;
    void stop() override;
    brio::async::Channel<uint8_t, MeterSignal> dataChanged(const std::optional<TrackId>& trackId) override;

    // Main thread; run by the update timer every 16 ms.
    void updateTick();
    // Main thread; run by the reset timer 2777 ms after a stop.
    void resetMeters();

    int32_t holdTicks() const { return m_holdTicks.load(std::memory_order_relaxed); }

private:
    struct TrackMeter
    {
        brio::async::Channel<uint8_t, MeterSignal> channel;
        std::unordered_map<uint8_t, ChannelMeter> channels;
    };

    TrackMeter& trackMeter(int64_t key);
    void drainRing();
    void clearChannelMeters();

    std::unique_ptr<ITimer> m_resetTimer;
    std::unique_ptr<ITimer> m_updateTimer;

    std::atomic<double> m_sampleRate { 44100.0 };
    std::atomic<int32_t> m_holdTicks { 0 };
    std::atomic<int32_t> m_largestBlock { 0 };
    std::atomic<bool> m_running { false };
    std::atomic<bool> m_warned { false };
    // Bumped by start before the running flag is set; a reading of another run is dropped.
    std::atomic<uint32_t> m_run { 0 };

    std::unique_ptr<std::array<MeterReading, RingSize>> m_ring;
    alignas(64) std::atomic<uint64_t> m_readIndex { 0 };
    alignas(64) std::atomic<uint64_t> m_writeIndex { 0 };
    alignas(64) const uint64_t m_capacity = RingSize;

    std::deque<MeterReading> m_pending;
    std::map<int64_t, TrackMeter> m_tracks;
};
} // namespace mg::audio
