#include "AudioSegmentFactory.h"

#include "ClipSegment.h"

#include <algorithm>

AudioSegmentFactoryInterface::~AudioSegmentFactoryInterface() = default;

AudioSegmentFactory::AudioSegmentFactory(int sampleRate, int numChannels, ClipConstHolders clips)
    : mClips(std::move(clips))
    , mSampleRate(sampleRate)
    , mNumChannels(numChannels)
{ }

AudioSegments AudioSegmentFactory::CreateSegments(double playbackStartTime, PlaybackDirection direction)
{
    return direction == PlaybackDirection::backward ? CreateSegmentsBackward(playbackStartTime)
                                                    : CreateSegmentsForward(playbackStartTime);
}

AudioSegments AudioSegmentFactory::CreateSegmentsForward(double playbackStartTime)
{
    auto sorted = mClips;
    std::sort(sorted.begin(), sorted.end(),
        [](const auto& a, const auto& b) { return a->GetPlayStartTime() < b->GetPlayStartTime(); });
    AudioSegments segments;
    double cursor = playbackStartTime;
    for (const auto& clip : sorted) {
        const double start = clip->GetPlayStartTime();
        const double end = clip->GetPlayEndTime();
        if (start > cursor) {
            segments.push_back(std::make_shared<SilenceSegment>(
                mNumChannels, sampleCount(mSampleRate * (start - cursor) + 0.5)));
            cursor = start;
        } else if (cursor >= end)
            continue;
        segments.push_back(std::make_shared<ClipSegment>(*clip, cursor - start, PlaybackDirection::forward));
        cursor = end;
    }
    return segments;
}

AudioSegments AudioSegmentFactory::CreateSegmentsBackward(double playbackStartTime)
{
    auto sorted = mClips;
    std::sort(sorted.begin(), sorted.end(),
        [](const auto& a, const auto& b) { return a->GetPlayEndTime() > b->GetPlayEndTime(); });
    AudioSegments segments;
    double cursor = playbackStartTime;
    for (const auto& clip : sorted) {
        const double start = clip->GetPlayStartTime();
        const double end = clip->GetPlayEndTime();
        if (cursor > end) {
            segments.push_back(
                std::make_shared<SilenceSegment>(mNumChannels, sampleCount(mSampleRate * (cursor - end) + 0.5)));
            cursor = end;
        } else if (start >= cursor)
            continue;
        segments.push_back(std::make_shared<ClipSegment>(*clip, end - cursor, PlaybackDirection::backward));
        cursor = start;
    }
    return segments;
}
