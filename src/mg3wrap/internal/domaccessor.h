#pragma once

#include <cstddef>
#include <list>
#include <memory>

#include "Track.h"

#include "trackedit/trackedittypes.h"

class LabelStruct;
class LabelTrack;
class MarigoldProject;
class WaveClip;
class WaveTrack;

namespace mg::mg3 {
using Mg3Project = MarigoldProject;
using Mg3TrackList = TrackList;
using Mg3WaveTrack = WaveTrack;
using Mg3LabelTrack = LabelTrack;
using Mg3Label = LabelStruct;
using Mg3TrackId = ::TrackId;
using Mg3ClipId = long long;

// The editing model's view of an open project's engine document: lookups by the model's ids
// (linear scans in the engine's order, first match wins), the selection and focus flags the
// engine keeps and saves, and the conversions into the model's records. Holds nothing; the flag
// setters publish no event and push no undo state. Main thread, never while the track list changes.
class DomAccessor
{
public:
    DomAccessor() = delete;

    // Gives a track without a colour the next of the rotation.
    static trackedit::Track trackFromEngineTrack(::Track& track);
    static trackedit::Track trackFromChannelTrack(::Track& track);
    static trackedit::Clip clipFromEngineClip(const Mg3WaveTrack& track, const WaveClip& clip);
    static trackedit::Label labelFromEngineLabel(const Mg3LabelTrack& track, const Mg3Label& label);

    static ::Track* findTrack(Mg3Project& project, const Mg3TrackId& id);
    static Mg3WaveTrack* findWaveTrack(Mg3Project& project, const Mg3TrackId& id);
    static Mg3LabelTrack* findLabelTrack(Mg3Project& project, const Mg3TrackId& id);
    static Mg3Label* findLabel(Mg3LabelTrack* track, int64_t labelId);
    static std::shared_ptr<WaveClip> findWaveClip(Mg3WaveTrack* track, const Mg3ClipId& clipId);
    // The clip with start <= time < end.
    static std::shared_ptr<WaveClip> findWaveClipAt(Mg3Project& project, const trackedit::TrackId& trackId, double time);

    static ::Track* findTrackByIndex(Mg3Project& project, size_t index);
    static std::shared_ptr<WaveClip> findWaveClipByIndex(Mg3WaveTrack* track, size_t index);
    static Mg3ClipId findClipIdByIndex(Mg3WaveTrack* track, size_t index);
    static std::list<std::shared_ptr<WaveClip>> waveClipsAsList(Mg3WaveTrack* track);

    static void clearAllTracksFocus(Mg3Project& project);
    static void setTrackFocused(Mg3Project& project, const trackedit::TrackId& id, bool focused);
    static trackedit::TrackId focusedTrackId(Mg3Project& project);
    static trackedit::TrackIdList selectedTrackIds(Mg3Project& project);

    static void clearAllClipsSelection(Mg3Project& project);
    static void setClipSelected(Mg3Project& project, const trackedit::ClipKey& key, bool selected);
    static trackedit::ClipKeyList selectedClips(Mg3Project& project);

    static void clearAllLabelsSelection(Mg3Project& project);
    static void setLabelSelected(Mg3Project& project, const trackedit::LabelKey& key, bool selected);
    static trackedit::LabelKeyList selectedLabels(Mg3Project& project);
};
} // namespace mg::mg3
