#include "SampleTrack.h"

SampleTrack::SampleTrack() = default;
SampleTrack::SampleTrack(const SampleTrack& other)
    : PlayableTrack(other)
    , PlayableSequence(other)
{ }
SampleTrack::~SampleTrack() = default;

const TrackTypeInfo& SampleTrack::StaticTypeInfo()
{
    static const TrackTypeInfo info { { "sample", "sample", TranslatableString { "sample-track", "Sample Track" } },
        true, &PlayableTrack::StaticTypeInfo() };
    return info;
}

const TrackTypeInfo& SampleTrack::GetTypeInfo() const
{
    return StaticTypeInfo();
}

WritableSampleTrack::WritableSampleTrack() = default;
WritableSampleTrack::WritableSampleTrack(const WritableSampleTrack& other)
    : SampleTrack(other)
    , RecordableSequence(other)
{ }
WritableSampleTrack::~WritableSampleTrack() = default;

const TrackTypeInfo& WritableSampleTrack::StaticTypeInfo()
{
    static const TrackTypeInfo info { { "writable-sample", "writable-sample",
                                          TranslatableString { "sample-track", "Writable Sample Track" } },
        true, &SampleTrack::StaticTypeInfo() };
    return info;
}

const TrackTypeInfo& WritableSampleTrack::GetTypeInfo() const
{
    return StaticTypeInfo();
}
