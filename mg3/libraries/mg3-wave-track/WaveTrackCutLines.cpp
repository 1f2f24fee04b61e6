// Cut lines, hidden audio and stretching a clip up to its neighbour, over a whole track.

#include "WaveTrackUtilities.h"

#include "MarigoldException.h"
#include "WaveTrack.h"

#include <algorithm>

bool WaveTrackUtilities::RemoveCutLine(WaveTrack& track, double cutLinePosition)
{
    for (const auto& clip : track.GetClips())
        if (clip->RemoveCutLine(cutLinePosition))
            return true;
    return false;
}

void WaveTrackUtilities::ExpandCutLine(
    WaveTrack& track, double cutLinePosition, double* cutlineStart, double* cutlineEnd, bool moveClips)
{
    const auto& clips = track.GetClips();
    double start = 0, end = 0;
    const auto found = std::find_if(clips.begin(), clips.end(),
        [&](const auto& clip) { return clip->FindCutLine(cutLinePosition, &start, &end); });
    if (found == clips.end())
        return;
    const auto& clip = *found;
    const double playStart = clip->GetPlayStartTime();
    if (!moveClips)
        for (const auto& other : clips)
            if (other->GetPlayStartTime() > playStart && clip->GetPlayEndTime() + (end - start) > other->GetPlayStartTime())
                throw SimpleMessageBoxException(ExceptionKind::UserAction,
                    TranslatableString("wave-track", "There is not enough room available to expand the cut line"),
                    TranslatableString("wave-track", "Warning"), wxT("Error:_Insufficient_space_in_track"));
    clip->ExpandCutLine(cutLinePosition);
    if (cutlineStart)
        *cutlineStart = start;
    if (cutlineEnd)
        *cutlineEnd = end;
    if (moveClips)
        for (const auto& other : clips)
            if (other->GetPlayStartTime() > playStart)
                other->ShiftBy(end - start);
}

bool WaveTrackUtilities::HasHiddenData(const WaveTrack& track)
{
    return std::any_of(track.GetClips().begin(), track.GetClips().end(),
        [](const auto& clip) { return clip->GetTrimLeft() != 0 || clip->GetTrimRight() != 0; });
}

void WaveTrackUtilities::ExpandClipTillNextOne(const WaveTrack& track, WaveClip& clip)
{
    if (const auto next = track.GetAdjacentClip(clip, PlaybackDirection::forward))
        clip.StretchRightTo(next->GetPlayStartTime());
}
