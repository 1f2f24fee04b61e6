#pragma once

#include "ClientData.h"

#include <cstddef>
#include <memory>

class Channel;
class ChannelGroup;
class ChannelInterval;
class WideChannelGroupInterval;

//! A stretch of time inside a channel group (a clip, a label); it keeps no times of its own
class ChannelGroupInterval
{
public:
    virtual ~ChannelGroupInterval();

    virtual double Start() const = 0;
    virtual double End() const = 0;
};

//! The part of an interval that belongs to one channel
class ChannelInterval
{
public:
    virtual ~ChannelInterval();
};

//! An interval spanning every channel of its group, which hands out its per-channel parts
class WideChannelGroupInterval : public ChannelGroupInterval
{
public:
    ~WideChannelGroupInterval() override;

    virtual size_t ChannelCount() const = 0;
    virtual std::shared_ptr<ChannelInterval> ChannelAt(size_t index) const = 0;
};

//! One channel of a group
class Channel
{
public:
    virtual ~Channel();

    ChannelGroup& GetChannelGroup();
    const ChannelGroup& GetChannelGroup() const;

    //! Position of this channel in its group, or -1 when the group does not hand it out
    int GetChannelIndex() const;

protected:
    virtual ChannelGroup& OwningGroup() = 0;
    const ChannelGroup& OwningGroup() const { return const_cast<Channel*>(this)->OwningGroup(); }
};

using ChannelGroupAttachments
    = ClientData::Site<ChannelGroup, ClientData::Cloneable<>, ClientData::CloneCopy, ClientData::UniquePtr>;

/*! One or more channels of content over time, shifted as a whole; every track is one.

 Also the host of attachments that belong to the group as a whole (mute and solo, the realtime
 effects). Copying the attachments clones each present object into the same slot; the old set is
 destroyed only once the new one is complete. */
class ChannelGroup : public ChannelGroupAttachments
{
public:
    using Attachments = ChannelGroupAttachments;

    virtual ~ChannelGroup();

    //! Shifts all content starting at or after t0 by delta seconds
    virtual void ShiftBy(double t0, double delta) = 0;
    //! Moves the whole content so that it starts at the time
    virtual void MoveTo(double o) = 0;

    virtual size_t ChannelCount() const = 0;
    virtual size_t IntervalCount() const = 0;
    virtual std::shared_ptr<Channel> ChannelAt(size_t index) const = 0;
    virtual std::shared_ptr<WideChannelGroupInterval> IntervalAt(size_t index) const = 0;

    //! The interval at the index, or null past the end
    std::shared_ptr<WideChannelGroupInterval> GetInterval(size_t index) const;

    //! Earliest start of the intervals; 0 when there are none
    double GetStartTime() const;
    //! Latest end of the intervals; 0 when there are none
    double GetEndTime() const;
};
