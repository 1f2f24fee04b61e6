#pragma once

#include "Track.h"

#include <functional>
#include <memory>
#include <string_view>
#include <vector>

class XMLAttributeValueView;
class XMLWriter;

//! State attached to one channel of a track; entry i of a ChannelAttachmentsBase serves channel i
class ChannelAttachment
{
public:
    virtual ~ChannelAttachment();

    //! Copies this object's state onto the channel of that index of the track
    virtual void CopyTo(Track& track, size_t iChannel) const;
    //! The track that now owns the object and the channel at which it sits
    virtual void Reparent(const std::shared_ptr<Track>& parent, size_t iChannel);
    //! Attributes for the track's one element; distinct names per channel are the writer's choice
    virtual void WriteXMLAttributes(XMLWriter& writer, size_t iChannel) const;
    virtual bool HandleXMLAttribute(
        const std::string_view& attr, const XMLAttributeValueView& valueView, size_t iChannel);
};

//! May be empty, and may answer null
using ChannelAttachmentFactory = std::function<std::shared_ptr<ChannelAttachment>(Track&, size_t iChannel)>;

/*! A track attachment holding one `ChannelAttachment` per channel, so that per-channel state
 follows its channel when the track loses, exchanges or absorbs channels. Entries may be empty. */
class ChannelAttachmentsBase : public TrackAttachment
{
public:
    //! One entry per channel the track has now; an empty factory throws std::bad_function_call
    ChannelAttachmentsBase(Track& track, ChannelAttachmentFactory factory);
    ~ChannelAttachmentsBase() override;

    //! Moves the entries; both factories stay as they were
    ChannelAttachmentsBase& operator=(ChannelAttachmentsBase&& other);

    void CopyTo(Track& track) const override;
    void Reparent(const std::shared_ptr<Track>& parent) override;
    void WriteXMLAttributes(XMLWriter& writer) const override;
    bool HandleXMLAttribute(const std::string_view& attr, const XMLAttributeValueView& valueView) override;

    //! The entry of the channel, made on demand; null only when the factory makes nothing
    static ChannelAttachment* Get(const AttachedTrackObjects::RegisteredFactory& key, Track& track, size_t iChannel);
    //! The entry when present; never creates
    static ChannelAttachment* Find(const AttachedTrackObjects::RegisteredFactory& key, Track* pTrack, size_t iChannel);

    //! The channel's entry goes and later ones move down
    void EraseChannel(const std::shared_ptr<Track>& parent, size_t iChannel);
    //! Exchanges the first two channels; entries past the second are released
    void SwapChannels(const std::shared_ptr<Track>& parent);
    //! Appends the other's entries, which start at channel 1 at the earliest
    void JoinChannels(const std::shared_ptr<Track>& parent, ChannelAttachmentsBase&& other);

    size_t Size() const { return mAttachments.size(); }
    //! The entry at the index, possibly null; the index must be below Size()
    ChannelAttachment* At(size_t iChannel) const { return mAttachments[iChannel].get(); }

private:
    const ChannelAttachmentFactory mFactory;
    std::vector<std::shared_ptr<ChannelAttachment>> mAttachments;
};
