#include "WaveTrackUtilities.h"

#include "WaveTrack.h"

void WaveTrackUtilities::RemoveEmptyClips(WaveTrack& track)
{
    for (const auto& clip : track.SortedClipArray())
        if (clip->IsEmpty())
            track.RemoveClip(clip);
}

void WaveTrackUtilities::TrimOverlappingClips(WaveTrack& track)
{
    const auto clips = track.SortedClipArray();
    for (size_t i = 1; i < clips.size(); ++i) {
        auto& prev = *clips[i - 1];
        auto& cur = *clips[i];
        if (cur.GetPlayStartTime() >= prev.GetPlayEndTime())
            continue;
        if (prev.GetPlayStartTime() >= cur.GetPlayStartTime())
            track.RemoveClip(clips[i - 1]);
        else
            prev.TrimRight(prev.GetPlayEndTime() - cur.GetPlayStartTime());
    }
}

void WaveTrackUtilities::RepairClips(WaveTrack& track)
{
    RemoveEmptyClips(track);
    TrimOverlappingClips(track);
    RemoveEmptyClips(track);
}

void WaveTrackUtilities::DiscardTrimmed(WaveTrack& track)
{
    for (const auto& clip : track.GetClips()) {
        if (clip->GetTrimLeft() != 0) {
            const auto t = clip->GetPlayStartTime();
            clip->SetTrimLeft(0);
            clip->ClearLeft(t);
        }
        if (clip->GetTrimRight() != 0) {
            const auto t = clip->GetPlayEndTime();
            clip->SetTrimRight(0);
            clip->ClearRight(t);
        }
    }
}
