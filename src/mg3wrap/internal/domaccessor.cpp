#include "mg3wrap/internal/domaccessor.h"

#include "LabelTrack.h"
#include "MarigoldProject.h"
#include "PlayableTrack.h"
#include "TimeTrack.h"
#include "WaveClip.h"
#include "WaveTrack.h"

#include "brio/logger/log.h"

#include "mg3wrap/internal/trackcolor.h"
#include "mg3wrap/mg3convert.h"

using namespace mg::mg3;
using mg::trackedit::TrackFormat;
using mg::trackedit::TrackType;

namespace {
TrackFormat formatOf(sampleFormat format)
{
    switch (format) {
    case int16Sample:
        return TrackFormat::Int16;
    case int24Sample:
        return TrackFormat::Int24;
    case floatSample:
        return TrackFormat::Float32;
    default:
        return TrackFormat::Undefined;
    }
}

// The clips of a wave track in interval order.
template<typename Visit>
void forEachClip(Mg3WaveTrack& track, Visit&& visit)
{
    const size_t count = track.IntervalCount();
    for (size_t i = 0; i < count; ++i) {
        if (const std::shared_ptr<WaveClip> clip = track.GetClip(i)) {
            if (!visit(clip, i)) {
                return;
            }
        }
    }
}
} // namespace

mg::trackedit::Track DomAccessor::trackFromEngineTrack(::Track& track)
{
    trackedit::Track result;
    result.id = track.GetId();
    result.title = toString(track.GetName());

    if (dynamic_cast<const LabelTrack*>(&track)) {
        result.type = TrackType::Label;
    } else if (dynamic_cast<const TimeTrack*>(&track)) {
        result.type = TrackType::Undefined;
    } else {
        switch (track.ChannelCount()) {
        case 1:
            result.type = TrackType::Mono;
            break;
        case 2:
            result.type = TrackType::Stereo;
            break;
        default:
            result.type = TrackType::Undefined;
            break;
        }
    }

    TrackColor& colour = TrackColor::Get(track);
    if (colour.colorIndex() == 0) {
        colour.assignNextColor();
    }
    result.color = colour.colorIndex();

    if (const auto* wave = dynamic_cast<const WaveTrack*>(&track)) {
        result.format = formatOf(wave->GetSampleFormat());
        result.rate = static_cast<int32_t>(wave->GetRate());
    } else {
        result.format = TrackFormat::Undefined;
        result.rate = -1;
    }

    if (const auto* playable = dynamic_cast<const PlayableTrack*>(&track)) {
        result.solo = playable->GetSolo();
        result.mute = playable->GetMute();
    }
    return result;
}

mg::trackedit::Track DomAccessor::trackFromChannelTrack(::Track& track)
{
    return trackFromEngineTrack(track);
}

mg::trackedit::Clip DomAccessor::clipFromEngineClip(const Mg3WaveTrack& track, const WaveClip& clip)
{
    trackedit::Clip result;
    result.key.trackId = track.GetId();
    result.key.itemId = clip.GetId();
    result.contentVersion = clip.GetVersion();
    result.title = toString(clip.GetName());
    result.startTime = clip.GetPlayStartTime();
    result.endTime = clip.GetPlayEndTime();
    if (clip.GetColorIndex() == 0) {
        result.usesTrackColor = true;
        result.color = TrackColor::Get(track).colorIndex();
    } else {
        result.usesTrackColor = false;
        result.color = clip.GetColorIndex();
    }
    result.groupId = static_cast<int32_t>(clip.GetGroupId());
    result.stereo = clip.ChannelCount() > 1;
    result.pitch = clip.GetCentShift();
    result.stretchRatio = clip.GetStretchRatio();
    result.optimizeForVoice = clip.GetPitchAndSpeedPreset() == PitchAndSpeedPreset::OptimizeForVoice;
    result.stretchToMatchTempo = clip.GetStretchToMatchProjectTempo();
    return result;
}

mg::trackedit::Label DomAccessor::labelFromEngineLabel(const Mg3LabelTrack& track, const Mg3Label& label)
{
    trackedit::Label result;
    result.key.trackId = track.GetId();
    result.key.itemId = label.GetId();
    result.title = toString(label.title);
    result.color = TrackColor::Get(track).colorIndex();
    result.startTime = label.region.Start();
    result.endTime = label.region.End();
    result.lowFrequency = label.region.LowFrequency();
    result.highFrequency = label.region.HighFrequency();
    return result;
}

::Track* DomAccessor::findTrack(Mg3Project& project, const Mg3TrackId& id)
{
    for (::Track* track : TrackList::Get(project).Any()) {
        if (track->GetId() == id) {
            return track;
        }
    }
    return nullptr;
}

Mg3WaveTrack* DomAccessor::findWaveTrack(Mg3Project& project, const Mg3TrackId& id)
{
    return dynamic_cast<Mg3WaveTrack*>(findTrack(project, id));
}

Mg3LabelTrack* DomAccessor::findLabelTrack(Mg3Project& project, const Mg3TrackId& id)
{
    for (Mg3LabelTrack* track : TrackList::Get(project).Any<Mg3LabelTrack>()) {
        if (track->GetId() == id) {
            return track;
        }
    }
    return nullptr;
}

Mg3Label* DomAccessor::findLabel(Mg3LabelTrack* track, int64_t labelId)
{
    IF_ASSERT_FAILED(track) {
        return nullptr;
    }
    // The track hands out its labels read-only; the selected flag is the one field written here,
    // without notification, as the engine itself does.
    return const_cast<Mg3Label*>(track->GetLabelById(labelId));
}

std::shared_ptr<WaveClip> DomAccessor::findWaveClip(Mg3WaveTrack* track, const Mg3ClipId& clipId)
{
    std::shared_ptr<WaveClip> found;
    if (!track) {
        return found;
    }
    forEachClip(*track, [&](const std::shared_ptr<WaveClip>& clip, size_t) {
        if (clip->GetId() == clipId) {
            found = clip;
            return false;
        }
        return true;
    });
    return found;
}

std::shared_ptr<WaveClip> DomAccessor::findWaveClipAt(Mg3Project& project, const trackedit::TrackId& trackId, double time)
{
    std::shared_ptr<WaveClip> found;
    Mg3WaveTrack* track = findWaveTrack(project, trackId);
    if (!track) {
        return found;
    }
    forEachClip(*track, [&](const std::shared_ptr<WaveClip>& clip, size_t) {
        if (clip->GetPlayStartTime() <= time && time < clip->GetPlayEndTime()) {
            found = clip;
            return false;
        }
        return true;
    });
    return found;
}

::Track* DomAccessor::findTrackByIndex(Mg3Project& project, size_t index)
{
    size_t position = 0;
    for (::Track* track : TrackList::Get(project).Any()) {
        if (position++ == index) {
            return track;
        }
    }
    return nullptr;
}

std::shared_ptr<WaveClip> DomAccessor::findWaveClipByIndex(Mg3WaveTrack* track, size_t index)
{
    if (!track || index >= track->IntervalCount()) {
        return nullptr;
    }
    return track->GetClip(index);
}

Mg3ClipId DomAccessor::findClipIdByIndex(Mg3WaveTrack* track, size_t index)
{
    const std::shared_ptr<WaveClip> clip = findWaveClipByIndex(track, index);
    return clip ? clip->GetId() : -1;
}

std::list<std::shared_ptr<WaveClip>> DomAccessor::waveClipsAsList(Mg3WaveTrack* track)
{
    std::list<std::shared_ptr<WaveClip>> clips;
    if (track) {
        forEachClip(*track, [&](const std::shared_ptr<WaveClip>& clip, size_t) {
            clips.push_back(clip);
            return true;
        });
    }
    return clips;
}

void DomAccessor::clearAllTracksFocus(Mg3Project& project)
{
    for (::Track* track : TrackList::Get(project).Any()) {
        track->SetFocused(false);
    }
}

void DomAccessor::setTrackFocused(Mg3Project& project, const trackedit::TrackId& id, bool focused)
{
    if (::Track* track = findTrack(project, id)) {
        track->SetFocused(focused);
    }
}

mg::trackedit::TrackId DomAccessor::focusedTrackId(Mg3Project& project)
{
    for (const ::Track* track : TrackList::Get(project).Any()) {
        if (track->GetFocused()) {
            return track->GetId();
        }
    }
    return -1;
}

mg::trackedit::TrackIdList DomAccessor::selectedTrackIds(Mg3Project& project)
{
    trackedit::TrackIdList ids;
    for (const ::Track* track : TrackList::Get(project).Selected()) {
        ids.push_back(track->GetId());
    }
    return ids;
}

void DomAccessor::clearAllClipsSelection(Mg3Project& project)
{
    for (Mg3WaveTrack* track : TrackList::Get(project).Any<Mg3WaveTrack>()) {
        forEachClip(*track, [](const std::shared_ptr<WaveClip>& clip, size_t) {
            clip->SetSelected(false);
            return true;
        });
    }
}

void DomAccessor::setClipSelected(Mg3Project& project, const trackedit::ClipKey& key, bool selected)
{
    if (const std::shared_ptr<WaveClip> clip = findWaveClip(findWaveTrack(project, key.trackId), key.itemId)) {
        clip->SetSelected(selected);
    }
}

mg::trackedit::ClipKeyList DomAccessor::selectedClips(Mg3Project& project)
{
    trackedit::ClipKeyList keys;
    for (Mg3WaveTrack* track : TrackList::Get(project).Any<Mg3WaveTrack>()) {
        forEachClip(*track, [&](const std::shared_ptr<WaveClip>& clip, size_t) {
            if (clip->GetSelected()) {
                keys.push_back({ track->GetId(), clip->GetId() });
            }
            return true;
        });
    }
    return keys;
}

void DomAccessor::clearAllLabelsSelection(Mg3Project& project)
{
    for (Mg3LabelTrack* track : TrackList::Get(project).Any<Mg3LabelTrack>()) {
        for (int i = 0; i < track->GetNumLabels(); ++i) {
            const_cast<Mg3Label*>(track->GetLabel(i))->SetSelected(false);
        }
    }
}

void DomAccessor::setLabelSelected(Mg3Project& project, const trackedit::LabelKey& key, bool selected)
{
    Mg3LabelTrack* track = findLabelTrack(project, key.trackId);
    if (!track) {
        return;
    }
    if (Mg3Label* label = findLabel(track, key.itemId)) {
        label->SetSelected(selected);
    }
}

mg::trackedit::LabelKeyList DomAccessor::selectedLabels(Mg3Project& project)
{
    trackedit::LabelKeyList keys;
    for (const Mg3LabelTrack* track : TrackList::Get(project).Any<Mg3LabelTrack>()) {
        for (int i = 0; i < track->GetNumLabels(); ++i) {
            const Mg3Label* label = track->GetLabel(i);
            if (label->GetSelected()) {
                keys.push_back({ track->GetId(), label->GetId() });
            }
        }
    }
    return keys;
}
