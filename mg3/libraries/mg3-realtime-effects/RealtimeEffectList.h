#pragma once

#include "ClientData.h"
#include "XMLTagHandler.h"

#include <memory>
#include <mutex>

class ChannelGroup;
class MarigoldProject;

/*! The ordered real-time effects of a project (its master list) or of one track's channel group.
 A group's list is copied with the group's attachments whenever the track is copied.

 The effect states themselves come with the effect framework; until then every list is empty. */
class RealtimeEffectList final : public ClientData::Base, public ClientData::Cloneable<>, public XMLTagHandler
{
public:
    RealtimeEffectList();
    ~RealtimeEffectList() override;
    RealtimeEffectList(const RealtimeEffectList&) = delete;
    RealtimeEffectList& operator=(const RealtimeEffectList&) = delete;

    //! The project's master list, made on first use
    static RealtimeEffectList& Get(MarigoldProject& project);
    //! The list of a track's channel group, made on first use
    static RealtimeEffectList& ForGroup(ChannelGroup& group);

    std::unique_ptr<ClientData::Cloneable<>> Clone() const override;

    //! Gives the list copies of its own of every state it shares with the list it was copied from
    void MakeCopy();

    bool IsEmpty() const;

    //! The "effects" element; its children belong to effect states this engine does not read yet
    bool HandleXMLTag(const std::string_view& tag, const AttributesList& attrs) override;
    XMLTagHandler* HandleXMLChild(const std::string_view& tag) override;

private:
    //! Held while the states change: the audio thread reads them
    mutable std::mutex mLock;
};
