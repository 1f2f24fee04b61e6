#include "ClipSegment.h"

#include "QuillTimeAndPitch.h"

#include <cmath>

namespace {
sampleCount TotalToProduce(const ClipInterface& clip, double durationToDiscard)
{
    const double played = clip.GetVisibleSampleCount().as_double() * clip.GetStretchRatio();
    return sampleCount(played - clip.GetRate() * durationToDiscard + 0.5);
}

TimeAndPitchInterface::Parameters StretcherParameters(const ClipInterface& clip, int cents, bool preserveFormants)
{
    TimeAndPitchInterface::Parameters parameters;
    parameters.stretchRatio = clip.GetStretchRatio();
    parameters.pitchRatio = std::pow(2.0, cents / 1200.0);
    parameters.keepFormants = preserveFormants;
    return parameters;
}
} // namespace

ClipSegment::ClipSegment(const ClipInterface& clip, double durationToDiscard, PlaybackDirection direction)
    : mTotalNumSamplesToProduce(TotalToProduce(clip, durationToDiscard))
    , mSource(clip, durationToDiscard, direction)
    , mPreserveFormants(clip.GetPitchAndSpeedPreset() == PitchAndSpeedPreset::OptimizeForVoice)
    , mCentShift(clip.GetCentShift())
    , mStretcher(std::make_unique<QuillTimeAndPitch>(clip.GetRate(), clip.ChannelCount(), mSource,
          StretcherParameters(clip, mCentShift.load(), mPreserveFormants.load())))
    , mCentShiftChangeSubscription(clip.SubscribeToCentShiftChange([this](int cents) {
        mCentShift.store(cents);
        mUpdateCentShift.exchange(true);
    }))
    , mPitchAndSpeedPresetChangeSubscription(
          clip.SubscribeToPitchAndSpeedPresetChange([this](PitchAndSpeedPreset preset) {
              mPreserveFormants.store(preset == PitchAndSpeedPreset::OptimizeForVoice);
              mUpdateFormantPreservation.exchange(true);
          }))
{ }

ClipSegment::~ClipSegment()
{
    mCentShiftChangeSubscription.Release();
    mPitchAndSpeedPresetChangeSubscription.Release();
}

size_t ClipSegment::GetFloats(float* const* buffers, size_t samplesPerChannel)
{
    if (mUpdateFormantPreservation.exchange(false))
        mStretcher->SetFormantPreservation(mPreserveFormants.load());
    if (mUpdateCentShift.exchange(false))
        mStretcher->SetPitchCents(mCentShift.load());
    const size_t count
        = LimitSampleBufferSize(samplesPerChannel, mTotalNumSamplesToProduce - mTotalNumSamplesProduced);
    mStretcher->ProduceSamples(buffers, count);
    mTotalNumSamplesProduced += count;
    return count;
}

size_t ClipSegment::ChannelCount() const
{
    return mSource.ChannelCount();
}

bool ClipSegment::Empty() const
{
    return mTotalNumSamplesProduced >= mTotalNumSamplesToProduce;
}
