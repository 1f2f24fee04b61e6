#pragma once

/*! Repairs of a wave track's clip list. Main thread. */

class WaveTrack;

namespace WaveTrackUtilities {

//! Removes clips of fewer than two play-region samples
void RemoveEmptyClips(WaveTrack& track);
//! In time order: a clip overlapping the next is trimmed to end where it starts, or removed when
//! both start together
void TrimOverlappingClips(WaveTrack& track);
//! Empty clips out, overlaps trimmed, then empty clips out again
void RepairClips(WaveTrack& track);
//! Deletes the audio hidden by the trims; the audible audio stays in place
void DiscardTrimmed(WaveTrack& track);

} // namespace WaveTrackUtilities
