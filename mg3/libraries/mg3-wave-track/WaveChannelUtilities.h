#pragma once

/*! Questions about one channel of a wave track asked in time rather than in clips, and float
 reads and writes at times that cross from a clip into the next where clips touch. Stateless;
 main thread, like the track. */

#include "ClipInterface.h"
#include "SampleFormat.h"

#include <functional>
#include <memory>
#include <utility>
#include <vector>

class Envelope;
class WaveChannel;
class WaveClip;
class WaveClipChannel;
class WaveTrack;
class TranslatableString;

namespace WaveChannelUtilities {

using ClipPointer = std::shared_ptr<WaveClipChannel>;
using ClipConstPointer = std::shared_ptr<const WaveClipChannel>;
using ClipPointers = std::vector<ClipPointer>;
using ClipConstPointers = std::vector<ClipConstPointer>;

//! By play start; equal starts in no particular order
ClipPointers GetSortedClips(WaveChannel& channel);
ClipConstPointers GetSortedClips(const WaveChannel& channel);
//! The neighbour in time, touching or not
ClipPointer GetNextClip(const ClipPointers& clips, const WaveClipChannel& clip, PlaybackDirection direction);
ClipConstPointer GetNextClip(
    const ClipConstPointers& clips, const WaveClipChannel& clip, PlaybackDirection direction);
//! The neighbour in time when it touches the clip (within 1e-9 s)
ClipPointer GetAdjacentClip(const ClipPointers& clips, const WaveClipChannel& clip, PlaybackDirection direction);
ClipConstPointer GetAdjacentClip(
    const ClipConstPointers& clips, const WaveClipChannel& clip, PlaybackDirection direction);
//! Where clips overlap, the one starting latest
ClipPointer GetClipAtTime(WaveChannel& channel, double t);
ClipConstPointer GetClipAtTime(const WaveChannel& channel, double t);
//! The first in list order
ClipPointer GetFirstClipAtTime(WaveChannel& channel, double t);

std::pair<float, float> GetMinMax(const WaveChannel& channel, double t0, double t1, bool mayThrow = true);
float GetRMS(const WaveChannel& channel, double t0, double t1, bool mayThrow = true);

//! False when no clip holds t or the read fails
bool GetFloatAtTime(const WaveChannel& channel, double t, float& value, bool mayThrow);
//! The count read; backward fills the end of the buffer
size_t GetFloatsFromTime(const WaveChannel& channel, double t, float* buffer, size_t numSamples, bool mayThrow,
    PlaybackDirection direction);
//! The valid half-open range of the buffer of 2 * iCenter + 1 samples
std::pair<size_t, size_t> GetFloatsAroundTime(
    const WaveChannel& channel, double t, float* buffer, size_t iCenter, bool mayThrow);
void SetFloatAtTime(WaveChannel& channel, double t, float value, sampleFormat effectiveFormat);
void SetFloatsFromTime(WaveChannel& channel, double t, const float* buffer, size_t numSamples,
    sampleFormat effectiveFormat, PlaybackDirection direction);
void SetFloatsAroundTime(
    WaveChannel& channel, double t, const float* buffer, size_t iCenter, sampleFormat effectiveFormat);
void SetFloatsInTimeRange(WaveChannel& channel, double t0, double t1, const std::function<float(double)>& producer,
    sampleFormat effectiveFormat);
//! The gain envelope of the clip at t, null without one
Envelope* GetEnvelopeAtTime(WaveChannel& channel, double t);

} // namespace WaveChannelUtilities

//! Stretches the clip about its play start to the ratio; a ratio of 0 or less changes nothing
void SetClipStretchRatio(WaveClip& clip, double ratio);

/*! Runs an action that renders stretched clips with a cancellable progress dialog under the title
 and the message "Rendering Clip"; a cancel throws UserException out of the reporter and out of
 this function. */
void RunWithClipRenderingProgress(
    std::function<void(const std::function<void(double)>& progress)> action, const TranslatableString& title);
