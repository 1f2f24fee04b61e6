#pragma once

#include "ClipInterface.h"
#include "TimeAndPitchInterface.h"

#include <vector>

/*! Feeds a stretcher with one clip's visible samples, forwards or backwards, from the stored
 sample that matches a played offset into the clip; zeros once the clip is used up. It only moves
 on: a seek makes new segments with new sources. The views of the latest pull are held until the
 next one, so consecutive pulls in the same blocks do not decode them again. */
class ClipTimeAndPitchSource final : public TimeAndPitchSource
{
public:
    //! durationToDiscard is played time; the clip must outlive the source
    ClipTimeAndPitchSource(const ClipInterface& clip, double durationToDiscard, PlaybackDirection direction);

    //! Read errors of the clip propagate; the position then stays where it was
    void PullSamples(float* const* buffers, size_t samplesPerChannel) override;
    size_t ChannelCount() const;

private:
    const ClipInterface& mClip;
    //! Among the visible samples: forward the next to read, backward one past the next to read
    sampleCount mLastReadSample = 0;
    const PlaybackDirection mDirection;
    std::vector<SampleView> mChannelSampleViews;
};
