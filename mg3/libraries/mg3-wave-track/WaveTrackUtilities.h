#pragma once

/*! Cut lines, hidden audio and repairs of a wave track's clip list. Main thread. */

#include "SampleFormat.h"

#include <functional>

class WaveClip;
class WaveTrack;

namespace WaveTrackUtilities {

//! Drops the first cut line found within 0.0001 s of the position; false when there is none
bool RemoveCutLine(WaveTrack& track, double cutLinePosition);
/*! Puts the audio of the cut line at the position back into its clip, storing where it lies.
 Without moveClips a later clip in the way refuses it (SimpleMessageBoxException), changing
 nothing; with moveClips the later clips move right by its length. */
void ExpandCutLine(WaveTrack& track, double cutLinePosition, double* cutlineStart = nullptr,
    double* cutlineEnd = nullptr, bool moveClips = true);
//! Some clip hides audio behind a trim
bool HasHiddenData(const WaveTrack& track);
//! Stretches the clip until it ends where the next clip in time starts
void ExpandClipTillNextOne(const WaveTrack& track, WaveClip& clip);

//! Removes clips of fewer than two play-region samples
void RemoveEmptyClips(WaveTrack& track);
//! In time order: a clip overlapping the next is trimmed to end where it starts, or removed when
//! both start together
void TrimOverlappingClips(WaveTrack& track);
//! Empty clips out, overlaps trimmed, then empty clips out again
void RepairClips(WaveTrack& track);
//! Deletes the audio hidden by the trims; the audible audio stays in place
void DiscardTrimmed(WaveTrack& track);

//! Reverses [start, start + len) with its clips mirrored in place. False when report (called
//! after every swapped pair of blocks, required) cancels or a clip in the range is stretched or
//! pitch-shifted; the track is then as it was.
bool Reverse(WaveTrack& track, sampleCount start, sampleCount len, const std::function<bool(double)>& report);

} // namespace WaveTrackUtilities
