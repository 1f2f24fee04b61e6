#pragma once

#include "PlayableSequence.h"
#include "PlayableTrack.h"
#include "SampleFormat.h"

//! A playable track made of samples, which the mixer plays
class SampleTrack : public PlayableTrack, public PlayableSequence
{
public:
    SampleTrack();
    SampleTrack(const SampleTrack& other);
    ~SampleTrack() override;

    static const TrackTypeInfo& StaticTypeInfo();
    const TrackTypeInfo& GetTypeInfo() const override;

    //! The format in which the track stores its samples
    virtual sampleFormat GetSampleFormat() const = 0;

    // The track's flags answer calls through a sample track; the sequence's stay for the
    // concrete track to implement
    using PlayableTrack::GetMute;
    using PlayableTrack::GetSolo;
};

//! A sample track that recording appends to
class WritableSampleTrack : public SampleTrack, public RecordableSequence
{
public:
    WritableSampleTrack();
    WritableSampleTrack(const WritableSampleTrack& other);
    ~WritableSampleTrack() override;

    static const TrackTypeInfo& StaticTypeInfo();
    const TrackTypeInfo& GetTypeInfo() const override;
};
