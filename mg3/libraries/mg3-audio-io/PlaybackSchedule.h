#pragma once

#include <atomic>
#include <cstddef>
#include <memory>
#include <utility>
#include <vector>

#include "MixerOptions.h"
#include "PlaybackTimeQueue.h"

class BoundedEnvelope;
class Mixer;
class PlaybackSchedule;
struct AudioIOStartStreamOptions;

//! How long the audio thread mixes per step, keeps queued and buffers in all, in seconds
struct BufferDurations
{
    double sliceSeconds;
    double queueSeconds;
    double ringSeconds;
};

//! One mixing step: the output advances by frames, of which the mixers produce toProduce
struct PlaybackSlice
{
    size_t frames;
    size_t toProduce;
};

//! The recording's pre-roll, latency correction and progress, in seconds
struct CaptureSchedule
{
    double preRoll {};
    //! Negative values move the recording earlier
    double latencyCorrection {};
    double duration {};
    std::vector<std::vector<float>> crossfadeData;
    double position {};
    std::atomic<bool> latencyCorrected { false };

    double Consumed() const;
    double ToConsume() const;
    double ToDiscard() const;
};

//! Decides how a stream mixes, advances, seeks and ends
/*!
 Thread per call: NextSlice, AdvanceTrackTime, RepositionMixers and WakeIntervalMs on the audio
 thread; IsDone and SeekAllowed on the device callback's thread, where they must not allocate or
 block; the rest on the main thread.
 */
class PlaybackPolicy
{
public:
    virtual ~PlaybackPolicy();

    virtual void Initialize(PlaybackSchedule& schedule, double rate);
    virtual void Finish(PlaybackSchedule& schedule);
    virtual MixerOptions::TimeWarp WarpOptionsFor(PlaybackSchedule& schedule);
    virtual BufferDurations SuggestedDurations(PlaybackSchedule& schedule);
    virtual bool SeekAllowed(PlaybackSchedule& schedule);
    //! Nothing was output in this callback and the time has reached the region's end
    virtual bool IsDone(PlaybackSchedule& schedule, size_t outputFrames);
    //! The schedule's time moved by offset and kept inside the region
    virtual double ShiftTrackTime(PlaybackSchedule& schedule, double offset);
    virtual int WakeIntervalMs(PlaybackSchedule& schedule);
    virtual PlaybackSlice NextSlice(PlaybackSchedule& schedule, size_t available);
    //! The time reached, and the time to record (infinite: record the first)
    virtual std::pair<double, double> AdvanceTrackTime(PlaybackSchedule& schedule, double trackTime, size_t frames);
    //! Whether the mixing loop stops after this slice
    virtual bool RepositionMixers(
        PlaybackSchedule& schedule, const std::vector<std::unique_ptr<Mixer>>& mixers, size_t frames, size_t available);
    virtual bool IsLooping(const PlaybackSchedule& schedule) const;

protected:
    double mRate {};
};

//! The engine's own policy, used whenever a stream has none of its own
class OldDefaultPlaybackPolicy final : public PlaybackPolicy
{
public:
    ~OldDefaultPlaybackPolicy() override;
};

//! A stream's region of track time, its current time and its policy
/*!
 `time` and the pending seek are atomics: the main thread, the audio thread and the device
 callback all read them while a stream runs.
 */
class PlaybackSchedule
{
public:
    PlaybackSchedule();
    ~PlaybackSchedule();
    PlaybackSchedule(const PlaybackSchedule&) = delete;
    PlaybackSchedule& operator=(const PlaybackSchedule&) = delete;

    void Prepare(double t0, double t1, const AudioIOStartStreamOptions& options, const CaptureSchedule* capture);

    //! The stream's own policy while valid, else the process-wide default
    PlaybackPolicy& GetPolicy();
    const PlaybackPolicy& GetPolicy() const;
    void InvalidatePolicy() { mPolicyValid.store(false, std::memory_order_release); }

    double GetTrackTime() const { return mTime.load(std::memory_order_acquire); }
    void SetTrackTime(double time) { mTime.store(time, std::memory_order_release); }

    bool ReversedTime() const { return mT0 > mT1; }

    double WarpedLength(double a, double b) const;
    double SolveWarpedTime(double a, double length) const;
    double WarpedSpan(double t) const { return WarpedLength(mT0, t); }
    double AbsWarpedSpan(double t) const;
    double RealTimeLeft() const { return mWarpedLength - mWarpedTime; }
    double AdvanceRealTime(double dt) { return mWarpedTime += dt; }
    double SetRealTimeFor(double t) { return mWarpedTime = WarpedSpan(t); }
    void ResetRealTime() { mWarpedTime = 0; }

    double mT0 {};
    double mT1 {};
    double mWarpedTime {};
    double mWarpedLength {};
    const BoundedEnvelope* mEnvelope {};
    PlaybackTimeQueue mTimeQueue;

private:
    std::atomic<double> mTime { 0.0 };
    std::unique_ptr<PlaybackPolicy> mPolicy;
    std::atomic<bool> mPolicyValid { false };
};
