#pragma once

#include "AudioSegment.h"
#include "ClipTimeAndPitchSource.h"
#include "Observer.h"

#include <atomic>
#include <memory>

class TimeAndPitchInterface;

/*! One clip played through its own stretcher, from a played offset to the clip's end (forward) or
 start (backward). A change of the clip's cent shift or preset retunes the live stretcher at the
 next read instead of rebuilding it.

 Threads: GetFloats runs on the reading thread; the clip's change callbacks on the thread that
 changes the clip. They meet only through atomics: the callback stores the value and then raises
 its flag, the reader clears the flag and then takes the value, so only the reader touches the
 stretcher. The constructor and destructor run on the reading thread while no change is made. */
class ClipSegment final : public AudioSegment
{
public:
    //! The clip must outlive the segment; its first samples are read here already
    ClipSegment(const ClipInterface& clip, double durationToDiscard, PlaybackDirection direction);
    ~ClipSegment() override;
    ClipSegment(const ClipSegment&) = delete;
    ClipSegment& operator=(const ClipSegment&) = delete;

    size_t GetFloats(float* const* buffers, size_t samplesPerChannel) override;
    size_t ChannelCount() const override;
    bool Empty() const override;

private:
    const sampleCount mTotalNumSamplesToProduce;
    sampleCount mTotalNumSamplesProduced = 0;
    ClipTimeAndPitchSource mSource;
    std::atomic<bool> mPreserveFormants;
    std::atomic<int> mCentShift;
    std::atomic<bool> mUpdateFormantPreservation = false;
    std::atomic<bool> mUpdateCentShift = false;
    std::unique_ptr<TimeAndPitchInterface> mStretcher;
    // Last, so they end first: no callback reaches a segment being torn down
    Observer::Subscription mCentShiftChangeSubscription;
    Observer::Subscription mPitchAndSpeedPresetChangeSubscription;
};
