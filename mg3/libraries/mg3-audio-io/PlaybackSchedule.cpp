#include "PlaybackSchedule.h"

#include <cmath>
#include <limits>

#include "AudioIOStreamOptions.h"
#include "Envelope.h"

double CaptureSchedule::Consumed() const
{
    return std::max(0.0, latencyCorrection - preRoll + position);
}

double CaptureSchedule::ToConsume() const
{
    return duration - Consumed();
}

double CaptureSchedule::ToDiscard() const
{
    const double sum = latencyCorrection - preRoll + position;
    return sum < 0 ? -sum : 0.0;
}

PlaybackPolicy::~PlaybackPolicy() = default;

void PlaybackPolicy::Initialize(PlaybackSchedule&, double rate)
{
    mRate = rate;
}

void PlaybackPolicy::Finish(PlaybackSchedule&)
{ }

MixerOptions::TimeWarp PlaybackPolicy::WarpOptionsFor(PlaybackSchedule& schedule)
{
    return MixerOptions::TimeWarp { schedule.mEnvelope };
}

BufferDurations PlaybackPolicy::SuggestedDurations(PlaybackSchedule&)
{
    return { 0.05, 0.05, 0.25 };
}

bool PlaybackPolicy::SeekAllowed(PlaybackSchedule&)
{
    return true;
}

bool PlaybackPolicy::IsDone(PlaybackSchedule& schedule, size_t outputFrames)
{
    double remaining = schedule.GetTrackTime() - schedule.mT1;
    if (schedule.ReversedTime())
        remaining = -remaining;
    const double frames = std::floor(remaining * mRate + 0.5);
    return outputFrames == 0 && frames >= 0;
}

double PlaybackPolicy::ShiftTrackTime(PlaybackSchedule& schedule, double offset)
{
    const double shifted = schedule.GetTrackTime() + offset;
    // The region may run backwards; keep the time between its two ends either way.
    const double low = std::min(schedule.mT0, schedule.mT1);
    const double high = std::max(schedule.mT0, schedule.mT1);
    const double result = std::clamp(shifted, low, high);
    schedule.SetRealTimeFor(result);
    return result;
}

int PlaybackPolicy::WakeIntervalMs(PlaybackSchedule&)
{
    return 10;
}

PlaybackSlice PlaybackPolicy::NextSlice(PlaybackSchedule& schedule, size_t available)
{
    const double left = schedule.RealTimeLeft();
    const double availableSeconds = available / mRate;
    if (availableSeconds > left) {
        const double span = left + std::min(availableSeconds - left, 481 / mRate);
        schedule.AdvanceRealTime(span);
        const size_t frames = std::min(available, static_cast<size_t>(std::floor(span * mRate + 0.5)));
        const double produce = std::max(0.0, std::floor(left * mRate + 0.5));
        return { frames, std::min(frames, static_cast<size_t>(produce)) };
    }
    schedule.AdvanceRealTime(availableSeconds);
    return { available, available };
}

std::pair<double, double> PlaybackPolicy::AdvanceTrackTime(PlaybackSchedule& schedule, double trackTime, size_t frames)
{
    double dt = frames / mRate;
    if (schedule.ReversedTime())
        dt = -dt;
    const double t = schedule.mEnvelope ? schedule.SolveWarpedTime(trackTime, dt) : trackTime + dt;
    const bool beforeEnd = schedule.ReversedTime() ? t > schedule.mT1 : t < schedule.mT1;
    if (beforeEnd)
        return { t, t };
    return { schedule.mT1, std::numeric_limits<double>::infinity() };
}

bool PlaybackPolicy::RepositionMixers(PlaybackSchedule&, const std::vector<std::unique_ptr<Mixer>>&, size_t, size_t)
{
    return true;
}

bool PlaybackPolicy::IsLooping(const PlaybackSchedule&) const
{
    return false;
}

OldDefaultPlaybackPolicy::~OldDefaultPlaybackPolicy() = default;

namespace {
OldDefaultPlaybackPolicy& DefaultPolicy()
{
    static OldDefaultPlaybackPolicy policy;
    return policy;
}
} // namespace

PlaybackSchedule::PlaybackSchedule() = default;
PlaybackSchedule::~PlaybackSchedule() = default;

void PlaybackSchedule::Prepare(
    double t0, double t1, const AudioIOStartStreamOptions& options, const CaptureSchedule* capture)
{
    mPolicyValid.store(false, std::memory_order_release);
    mPolicy.reset();
    if (capture) {
        mT0 = t0 - capture->preRoll;
        mT1 = t1 - capture->latencyCorrection;
        mEnvelope = nullptr;
    } else {
        mT0 = t0;
        mT1 = t1;
        mEnvelope = options.envelope;
    }
    SetTrackTime(mT0);
    if (options.policyFactory)
        mPolicy = options.policyFactory(options);
    mWarpedTime = 0;
    mWarpedLength = AbsWarpedSpan(mT1);
    mPolicyValid.store(true, std::memory_order_release);
}

PlaybackPolicy& PlaybackSchedule::GetPolicy()
{
    if (mPolicyValid.load(std::memory_order_acquire) && mPolicy)
        return *mPolicy;
    return DefaultPolicy();
}

const PlaybackPolicy& PlaybackSchedule::GetPolicy() const
{
    return const_cast<PlaybackSchedule*>(this)->GetPolicy();
}

double PlaybackSchedule::WarpedLength(double a, double b) const
{
    if (mEnvelope)
        return mEnvelope->IntegralOfInverse(a, b);
    return b - a;
}

double PlaybackSchedule::SolveWarpedTime(double a, double length) const
{
    if (mEnvelope)
        return mEnvelope->SolveIntegralOfInverse(a, length);
    return a + length;
}

double PlaybackSchedule::AbsWarpedSpan(double t) const
{
    return std::abs(WarpedSpan(t));
}
