#pragma once

#include "Prefs.h"
#include "Track.h"

#include <string_view>

class XMLAttributeValueView;
class XMLWriter;

//! A track that carries audio
class AudioTrack : public Track
{
public:
    AudioTrack();
    AudioTrack(const AudioTrack& other);
    ~AudioTrack() override;

    static const TrackTypeInfo& StaticTypeInfo();
};

//! An audio track with mute and solo, kept once for the whole channel group
class PlayableTrack : public AudioTrack
{
public:
    PlayableTrack();
    PlayableTrack(const PlayableTrack& other);
    ~PlayableTrack() override;

    static const TrackTypeInfo& StaticTypeInfo();

    bool GetMute() const;
    bool GetSolo() const;
    //! A change is published as a data change of every channel track
    void SetMute(bool value);
    void SetSolo(bool value);
    //! Stores without comparing or publishing, for the project reader
    void StoreMute(bool value);
    void StoreSolo(bool value);

    //! "mute" then "solo"
    void WriteXMLAttributes(XMLWriter& writer) const;
    //! Takes "mute" and "solo" when they read as integers
    bool HandleXMLAttribute(const std::string_view& attr, const XMLAttributeValueView& valueView);
};

//! The mute and solo flags of a channel group; copies of the track get their own
struct MuteAndSolo final : ClientData::Cloneable<>
{
    std::unique_ptr<ClientData::Cloneable<>> Clone() const override;

    bool mute { false };
    bool solo { false };
};

//! The group's flags, made on first use
MuteAndSolo& GetMuteAndSolo(ChannelGroup& group);

enum SoloBehavior : int {
    SoloSimple = 0,
    SoloMulti = 1,
};

//! "/GUI/Solo"
extern EnumSetting<SoloBehavior> SoloBehaviorSetting;
