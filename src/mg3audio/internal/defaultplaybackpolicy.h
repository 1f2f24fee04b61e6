#pragma once

#include <atomic>
#include <cstdint>
#include <optional>

#include "NonInterferingBase.h"
#include "Observer.h"
#include "PlaybackSchedule.h"

class MarigoldProject;

namespace mg::mg3audio {
//! Loop bounds and play speed as the main thread last set them
struct LoopMessage
{
    double playSpeed {};
    double loopStart {};
    double loopEnd {};
    bool loopEnabled {};
};

//! Hands the newest LoopMessage from one writer thread to one reader thread without locks
/*!
 Two slots, each on its own cache line with a busy flag. The writer fills the slot it did not
 write last; the reader takes the slot written last. Whoever finds a slot busy takes the other, so
 neither side waits and the reader never sees a half-written message.
 */
class LoopMessageBuffer
{
public:
    void Write(const LoopMessage& message);
    LoopMessage Read();

private:
    struct alignas(NonInterferenceAlignment) Slot
    {
        LoopMessage message;
        std::atomic<bool> busy { false };
    };

    Slot m_slots[2];
    std::atomic<unsigned char> m_lastWritten { 0 };
};

//! How ordinary playback walks through time: where it ends, how it loops over the play region,
//! how seeks move it and at what speed the mixers run
/*!
 The audio I/O calls the schedule operations from its own threads; play-region and speed changes
 arrive on the main thread and only pass through the loop-message buffer, which UpdateMixers
 (RepositionMixers) reads once per fill.
 */
class alignas(NonInterferenceAlignment) DefaultPlaybackPolicy final : public PlaybackPolicy, public NonInterferingBase
{
public:
    DefaultPlaybackPolicy(MarigoldProject& project, double trackEndTime, double loopEndTime,
        std::optional<double> startTime, bool loopEnabled, bool variableSpeed);
    ~DefaultPlaybackPolicy() override;
    DefaultPlaybackPolicy(const DefaultPlaybackPolicy&) = delete;
    DefaultPlaybackPolicy& operator=(const DefaultPlaybackPolicy&) = delete;

    void Initialize(PlaybackSchedule& schedule, double rate) override;
    MixerOptions::TimeWarp WarpOptionsFor(PlaybackSchedule& schedule) override;
    BufferDurations SuggestedDurations(PlaybackSchedule& schedule) override;
    bool IsDone(PlaybackSchedule& schedule, size_t outputFrames) override;
    double ShiftTrackTime(PlaybackSchedule& schedule, double offset) override;
    PlaybackSlice NextSlice(PlaybackSchedule& schedule, size_t available) override;
    std::pair<double, double> AdvanceTrackTime(PlaybackSchedule& schedule, double trackTime, size_t frames) override;
    bool RepositionMixers(PlaybackSchedule& schedule, const std::vector<std::unique_ptr<Mixer>>& mixers, size_t frames,
        size_t available) override;
    bool IsLooping(const PlaybackSchedule& schedule) const override;

    //! Main thread: what the filling thread picks up at its next fill
    void PostLoopMessage(const LoopMessage& message) { m_messages.Write(message); }

private:
    bool plainMode(const PlaybackSchedule& schedule) const;
    double currentPlaySpeed() const;
    void postFromPlayRegion();
    void applyBounds(PlaybackSchedule& schedule, double start, double end);
    void extend(PlaybackSchedule& schedule);
    void refit(PlaybackSchedule& schedule);
    uint64_t framesFor(double realSeconds) const;

    MarigoldProject& m_project;
    LoopMessageBuffer m_messages;
    Observer::Subscription m_regionSubscription;
    Observer::Subscription m_speedSubscription;
    double m_lastPlaySpeed { 1.0 };
    const double m_trackEndTime;
    // Read by the device callback in IsDone while the filling thread changes them.
    std::atomic<double> m_loopEndTime;
    const std::optional<double> m_startTime;
    uint64_t m_remainingFrames { 0 };
    std::atomic<bool> m_loopEnabled;
    const bool m_variableSpeed;
};
} // namespace mg::mg3audio
