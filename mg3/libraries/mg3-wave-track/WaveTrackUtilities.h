#pragma once

/*! Repairs of a wave track's clip list. Main thread. */

#include "SampleFormat.h"

#include <functional>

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

//! Reverses [start, start + len) with its clips mirrored in place. False when report (called
//! after every swapped pair of blocks, required) cancels or a clip in the range is stretched or
//! pitch-shifted; the track is then as it was.
bool Reverse(WaveTrack& track, sampleCount start, sampleCount len, const std::function<bool(double)>& report);

} // namespace WaveTrackUtilities
