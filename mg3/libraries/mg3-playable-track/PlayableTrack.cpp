#include "PlayableTrack.h"

#include "XMLAttributeValueView.h"
#include "XMLWriter.h"

namespace {
const ChannelGroup::Attachments::RegisteredFactory muteAndSoloFactory { [](ChannelGroup&) {
    return std::make_unique<MuteAndSolo>();
} };
} // namespace

std::unique_ptr<ClientData::Cloneable<>> MuteAndSolo::Clone() const
{
    return std::make_unique<MuteAndSolo>(*this);
}

MuteAndSolo& GetMuteAndSolo(ChannelGroup& group)
{
    return group.ChannelGroup::Attachments::Get<MuteAndSolo>(muteAndSoloFactory);
}

AudioTrack::AudioTrack() = default;
AudioTrack::AudioTrack(const AudioTrack& other) = default;
AudioTrack::~AudioTrack() = default;

const TrackTypeInfo& AudioTrack::StaticTypeInfo()
{
    static const TrackTypeInfo info { { "audio", "audio", TranslatableString { "playable-track", "Audio Track" } },
        false, &Track::StaticTypeInfo() };
    return info;
}

PlayableTrack::PlayableTrack() = default;
PlayableTrack::PlayableTrack(const PlayableTrack& other) = default;
PlayableTrack::~PlayableTrack() = default;

const TrackTypeInfo& PlayableTrack::StaticTypeInfo()
{
    static const TrackTypeInfo info { { "playable", "playable",
                                          TranslatableString { "playable-track", "Playable Track" } },
        false, &AudioTrack::StaticTypeInfo() };
    return info;
}

bool PlayableTrack::GetMute() const
{
    return GetMuteAndSolo(const_cast<PlayableTrack&>(*this)).mute;
}

bool PlayableTrack::GetSolo() const
{
    return GetMuteAndSolo(const_cast<PlayableTrack&>(*this)).solo;
}

void PlayableTrack::SetMute(bool value)
{
    auto& flags = GetMuteAndSolo(*this);
    if (flags.mute == value)
        return;
    flags.mute = value;
    NotifyChanged(true, -1);
}

void PlayableTrack::SetSolo(bool value)
{
    auto& flags = GetMuteAndSolo(*this);
    if (flags.solo == value)
        return;
    flags.solo = value;
    NotifyChanged(true, -1);
}

void PlayableTrack::StoreMute(bool value)
{
    GetMuteAndSolo(*this).mute = value;
}

void PlayableTrack::StoreSolo(bool value)
{
    GetMuteAndSolo(*this).solo = value;
}

void PlayableTrack::WriteXMLAttributes(XMLWriter& writer) const
{
    writer.WriteAttr("mute", GetMute());
    writer.WriteAttr("solo", GetSolo());
}

bool PlayableTrack::HandleXMLAttribute(const std::string_view& attr, const XMLAttributeValueView& valueView)
{
    long long value = 0;
    if (attr == "mute") {
        if (!valueView.GetLongLong(value))
            return false;
        StoreMute(value != 0);
        return true;
    }
    if (attr == "solo") {
        if (!valueView.GetLongLong(value))
            return false;
        StoreSolo(value != 0);
        return true;
    }
    return false;
}

EnumSetting<SoloBehavior> SoloBehaviorSetting {
    "/GUI/Solo",
    {
        EnumValueSymbol { "Multi", TranslatableString { "playable-track", "Multi-track" } },
        EnumValueSymbol { "Simple", TranslatableString { "playable-track", "Simple" } },
    },
    0,
    { SoloMulti, SoloSimple },
};
