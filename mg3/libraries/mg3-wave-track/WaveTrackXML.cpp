// Wave tracks in the project document: one "wavetrack" element per channel.

#include "WaveTrack.h"

#include "Envelope.h"
#include "MarigoldProject.h"
#include "ProjectTempo.h"
#include "XMLWriter.h"

#include <cmath>

namespace {

XMLMethodRegistry<MarigoldProject>::ObjectReaderEntry readerEntry { "wavetrack",
    [](MarigoldProject& project) -> XMLTagHandler* {
        auto track = WaveTrackFactory::Get(project).CreateMono();
        TrackList::Get(project).Add(track);
        return track.get();
    } };

constexpr double MinRate = 1;
constexpr double MaxRate = 1000000;

} // namespace

bool WaveTrack::HandleXMLTag(const std::string_view& tag, const AttributesList& attrs)
{
    if (tag != "wavetrack")
        return false;
    for (const auto& [attr, value] : attrs) {
        double dblValue = 0;
        long long nValue = 0;
        if (attr == "rate") {
            if (!value.GetDouble(dblValue) || !(dblValue >= MinRate && dblValue <= MaxRate))
                return false;
            mLegacyRate = static_cast<int>(std::nearbyint(dblValue));
        } else if (attr == "offset" && value.GetDouble(dblValue)) {
            // A non-finite offset would carry into every clip read after it
            if (std::isfinite(dblValue))
                mLegacyProjectOffset = dblValue;
        } else if (PlayableTrack::HandleXMLAttribute(attr, value)) {
        } else if (HandleCommonXMLAttribute(attr, value)) {
        } else if (attr == "gain" && value.GetDouble(dblValue)) {
            // A non-finite gain would silence or poison the whole mix
            if (std::isfinite(dblValue))
                DoSetGain(static_cast<float>(dblValue));
        } else if (attr == "pan" && value.GetDouble(dblValue)) {
            if (dblValue >= -1.0 && dblValue <= 1.0)
                DoSetPan(static_cast<float>(dblValue));
        } else if (attr == "linked" && value.GetLongLong(nValue)) {
            const auto type = nValue < 0 ? LinkType::None
                : nValue > 3            ? LinkType::Group
                                        : static_cast<LinkType>(nValue);
            SetLinkType(type, false);
        } else if (attr == "sampleformat" && value.GetLongLong(nValue) && Sequence::IsValidSampleFormat(nValue)) {
            mLegacyFormat = static_cast<sampleFormat>(nValue);
        }
    }
    return true;
}

void WaveTrack::HandleXMLEndTag(const std::string_view&) { }

XMLTagHandler* WaveTrack::HandleXMLChild(const std::string_view& tag)
{
    if (auto handler = XMLMethodRegistry<WaveTrack>::Get().CallObjectAccessor(tag, *this))
        return handler;
    if (tag == "sequence" || tag == "envelope" || tag == "waveblock") {
        // Made at the rate and format the file gives, as "waveclip" children are: a clip at the
        // track's present rate would be rescaled when the fix applies the file's rate
        if (mClips.empty()) {
            auto clip = NewLegacyClip();
            clip->SetName(MakeNewClipName());
            InsertClip(clip, true, true);
        }
        auto clip = NewestOrNewClip();
        clip->SetSequenceStartTime(mLegacyProjectOffset);
        if (tag == "envelope")
            return &clip->GetEnvelope();
        return clip->GetSequence(0);
    }
    if (tag == "waveclip") {
        auto clip = NewLegacyClip();
        mClips.push_back(clip);
        Publish({ clip, WaveTrackMessage::Deserialized });
        return clip.get();
    }
    return nullptr;
}

WaveClipHolder WaveTrack::NewLegacyClip() const
{
    const auto format = mLegacyFormat != sampleFormat(0) ? mLegacyFormat : GetSampleFormat();
    const int rate = mLegacyRate != 0 ? mLegacyRate : WaveTrackData::Get(*this).rate;
    auto clip = std::make_shared<WaveClip>(1, mpFactory, format, rate);
    clip->SetId(WaveClip::NewId());
    if (const auto& tempo = GetProjectTempo(*this))
        clip->OnProjectTempoChange(std::nullopt, *tempo);
    return clip;
}

void WaveTrack::WriteXML(XMLWriter& writer) const
{
    const auto n = ChannelCount();
    for (size_t i = 0; i < n; ++i)
        WriteOneXML(i, n, writer);
}

void WaveTrack::WriteOneXML(size_t iChannel, size_t nChannels, XMLWriter& writer) const
{
    writer.StartTag(wxT("wavetrack"));
    WriteCommonXMLAttributes(writer);
    writer.WriteAttr(wxT("channel"), nChannels == 0 ? 2 : iChannel == 0 ? 0 : 1);
    writer.WriteAttr(wxT("linked"), iChannel == 0 && nChannels == 2 ? 3 : 0);
    PlayableTrack::WriteXMLAttributes(writer);
    const bool legacy = mLegacyRate != 0;
    writer.WriteAttr(wxT("rate"), legacy ? static_cast<double>(mLegacyRate) : GetRate(), -1);
    writer.WriteAttr(wxT("gain"), static_cast<double>(GetGain()), -1);
    writer.WriteAttr(wxT("pan"), static_cast<double>(GetPan()), -1);
    writer.WriteAttr(wxT("sampleformat"), static_cast<long>(legacy ? mLegacyFormat : GetSampleFormat()));
    if (iChannel == 0)
        XMLMethodRegistry<WaveTrack>::Get().CallWriters(*this, writer);
    for (const auto& clip : mClips)
        clip->WriteXML(iChannel, writer);
    writer.EndTag(wxT("wavetrack"));
}

std::vector<const WaveTrack*> WaveTrack::LegacyGroup() const
{
    std::vector<const WaveTrack*> result;
    auto list = GetOwner();
    if (!list) {
        result.push_back(this);
        return result;
    }
    for (auto track : TrackList::Channels(static_cast<const WaveTrack*>(this)))
        result.push_back(track);
    return result;
}

bool WaveTrack::LegacyRatesAgree() const
{
    const auto group = LegacyGroup();
    return std::all_of(group.begin(), group.end(),
        [&](const WaveTrack* track) { return track->mLegacyRate == group.front()->mLegacyRate; });
}

bool WaveTrack::LegacyFormatsAgree() const
{
    const auto group = LegacyGroup();
    return std::all_of(
        group.begin(), group.end(), [&](const WaveTrack* track) { return track->mLegacyFormat == mLegacyFormat; });
}
