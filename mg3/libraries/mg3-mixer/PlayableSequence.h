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

//! A target that recording appends to; the track that implements it carries the operations.
class RecordableSequence
{
public:
    virtual ~RecordableSequence();
};

//! A sequence played beside the wave tracks, such as a note track; the player gives it the time.
class OtherPlayableSequence
{
public:
    virtual ~OtherPlayableSequence();
};
