#include "ClipTimeAndPitchSource.h"

#include <cstring>

namespace {
sampleCount SamplesToDiscard(const ClipInterface& clip, double durationToDiscard)
{
    return sampleCount(durationToDiscard * clip.GetRate() / clip.GetStretchRatio() + 0.5);
}
} // namespace

ClipTimeAndPitchSource::ClipTimeAndPitchSource(
    const ClipInterface& clip, double durationToDiscard, PlaybackDirection direction)
    : mClip(clip)
    , mDirection(direction)
{
    const auto discarded = SamplesToDiscard(clip, durationToDiscard);
    mLastReadSample
        = direction == PlaybackDirection::forward ? discarded : clip.GetVisibleSampleCount() - discarded;
}

size_t ClipTimeAndPitchSource::ChannelCount() const
{
    return mClip.ChannelCount();
}

void ClipTimeAndPitchSource::PullSamples(float* const* buffers, size_t samplesPerChannel)
{
    const auto nChannels = mClip.ChannelCount();
    const bool forward = mDirection == PlaybackDirection::forward;
    // The visible count is asked afresh: the clip may have grown since the last pull
    const size_t count = forward
        ? LimitSampleBufferSize(samplesPerChannel, mClip.GetVisibleSampleCount() - mLastReadSample)
        : LimitSampleBufferSize(samplesPerChannel, mLastReadSample);
    if (count == 0) {
        for (size_t c = 0; c < nChannels; ++c)
            std::memset(buffers[c], 0, samplesPerChannel * sizeof(float));
        return;
    }
    const auto start = forward ? mLastReadSample : mLastReadSample - count;
    std::vector<SampleView> views;
    views.reserve(nChannels);
    for (size_t c = 0; c < nChannels; ++c) {
        views.push_back(mClip.GetSampleView(c, start, count, true));
        views.back().CopyTo(buffers[c], samplesPerChannel);
        if (!forward)
            ReverseSamples(reinterpret_cast<samplePtr>(buffers[c]), floatSample, 0, static_cast<int>(count));
    }
    mChannelSampleViews = std::move(views);
    if (forward)
        mLastReadSample += count;
    else
        mLastReadSample -= count;
}
