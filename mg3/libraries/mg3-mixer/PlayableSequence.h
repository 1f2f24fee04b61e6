#pragma once

#include "WideSampleSequence.h"

class ChannelGroup;

//! A sequence the mixer plays, with the mute and solo of the track it belongs to.
class PlayableSequence : public WideSampleSequence
{
public:
    ~PlayableSequence() override;

    virtual const ChannelGroup* GetChannelGroup() const = 0;
    virtual bool GetSolo() const = 0;
    virtual bool GetMute() const = 0;
};

/*! A target that recording appends to. The audio thread appends and repairs; the main thread
 flushes and fills dropouts with silence once the stream has stopped. Append, flush and insertion
 may throw, for example when the disk is full. */
class RecordableSequence
{
public:
    virtual ~RecordableSequence();

    //! The format the samples are stored in
    virtual sampleFormat GetSampleFormat() const = 0;
    virtual double GetRate() const = 0;
    virtual size_t NChannels() const = 0;

    //! Appends len samples, stride apart, to channel iChannel; true when new sample blocks were made
    virtual bool Append(size_t iChannel, constSamplePtr buffer, sampleFormat format, size_t len, unsigned int stride,
        sampleFormat effectiveFormat)
        = 0;
    //! Writes what the appends have buffered into sample blocks
    virtual void Flush() = 0;
    //! Inserts len seconds of silence at t; len must be positive
    virtual void InsertSilence(double t, double len) = 0;
    //! Brings every channel back to one length after an append failed part way
    virtual void RepairChannels() = 0;
    //! The identifier of the track that records, for the meters; no other effect
    virtual long long GetTrackId() const = 0;
};

//! A sequence played beside the wave tracks, such as a note track; the player gives it the time.
class OtherPlayableSequence
{
public:
    virtual ~OtherPlayableSequence();
};
