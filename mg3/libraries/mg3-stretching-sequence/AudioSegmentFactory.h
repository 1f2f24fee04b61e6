#pragma once

#include "AudioSegment.h"
#include "ClipInterface.h"

#include <memory>
#include <vector>

using ClipConstHolders = std::vector<std::shared_ptr<const ClipInterface>>;

//! Turns a clip list into the segments played from a time in a direction
class AudioSegmentFactoryInterface
{
public:
    virtual ~AudioSegmentFactoryInterface();
    virtual AudioSegments CreateSegments(double playbackStartTime, PlaybackDirection direction) = 0;
};

/*! One clip segment per clip met from the start time on, entered part-way when it holds the start
 time, with a silence segment for each gap; nothing after the last clip. Where clips overlap, the
 earlier in play order plays to its end and the next is entered at that point. */
class AudioSegmentFactory final : public AudioSegmentFactoryInterface
{
public:
    AudioSegmentFactory(int sampleRate, int numChannels, ClipConstHolders clips);

    AudioSegments CreateSegments(double playbackStartTime, PlaybackDirection direction) override;

private:
    AudioSegments CreateSegmentsForward(double playbackStartTime);
    AudioSegments CreateSegmentsBackward(double playbackStartTime);

    const ClipConstHolders mClips;
    const int mSampleRate;
    const int mNumChannels;
};
