#include "WaveChannelUtilities.h"

#include "InconsistencyException.h"
#include "MarigoldException.h"
#include "TranslatableString.h"
#include "WaveClipChannel.h"
#include "WaveTrack.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

template<typename Pointer>
std::vector<Pointer> Sorted(const WaveChannel& channel)
{
    std::vector<Pointer> result;
    for (auto& clip : channel.Intervals())
        result.push_back(clip);
    std::sort(result.begin(), result.end(),
        [](const auto& a, const auto& b) { return a->GetPlayStartTime() < b->GetPlayStartTime(); });
    return result;
}

template<typename Pointer>
Pointer Next(const std::vector<Pointer>& clips, const WaveClipChannel& clip, PlaybackDirection direction)
{
    const double start = clip.GetPlayStartTime();
    const auto it = std::lower_bound(clips.begin(), clips.end(), start,
        [](const Pointer& p, double t) { return p->GetPlayStartTime() < t; });
    if (it == clips.end() || (*it)->GetPlayStartTime() > start)
        return nullptr;
    if (direction == PlaybackDirection::forward)
        return it + 1 == clips.end() ? nullptr : *(it + 1);
    return it == clips.begin() ? nullptr : *(it - 1);
}

template<typename Pointer>
Pointer Adjacent(const std::vector<Pointer>& clips, const WaveClipChannel& clip, PlaybackDirection direction)
{
    auto neighbour = Next(clips, clip, direction);
    if (!neighbour)
        return nullptr;
    const bool touches = direction == PlaybackDirection::forward
        ? std::abs(clip.GetPlayEndTime() - neighbour->GetPlayStartTime()) < 1e-9
        : std::abs(clip.GetPlayStartTime() - neighbour->GetPlayEndTime()) < 1e-9;
    return touches ? neighbour : nullptr;
}

template<typename Pointer>
Pointer AtTime(const WaveChannel& channel, double t)
{
    const auto clips = Sorted<Pointer>(channel);
    for (auto it = clips.rbegin(); it != clips.rend(); ++it)
        if ((*it)->GetClip().WithinPlayRegion(t))
            return *it;
    return nullptr;
}

//! The time of the clip sample nearest to t, when a clip holds t
double SnapToClip(const WaveChannel& channel, double t)
{
    if (const auto clip = AtTime<WaveChannelUtilities::ClipConstPointer>(channel, t)) {
        const auto& c = clip->GetClip();
        return c.GetPlayStartTime() + c.SamplesToTime(c.TimeToSamples(t - c.GetPlayStartTime()));
    }
    return t;
}

//! Stored samples per second of play time
double TimeDomainRate(const WaveClip& clip)
{
    return clip.GetRate() / clip.GetStretchRatio();
}

struct Span
{
    long long first = 0;
    long long count = 0;
    long long bufferOffset = 0;
};

//! The clip samples a read or write from t covers, and where in the buffer they go
Span SpanFromTime(const WaveClip& clip, double t, size_t remaining, size_t done, PlaybackDirection direction)
{
    const double rate = TimeDomainRate(clip);
    const long long visible = clip.GetVisibleSampleCount().as_long_long();
    const double start = clip.GetPlayStartTime();
    Span span;
    if (direction == PlaybackDirection::forward) {
        const auto s = static_cast<long long>(std::round(rate * std::max(0.0, t - start)));
        if (s < visible) {
            span.first = s;
            span.count = std::min<long long>(static_cast<long long>(remaining), visible - s);
        }
        span.bufferOffset = static_cast<long long>(done);
    } else {
        const auto e = static_cast<long long>(std::round(rate * std::min(clip.GetPlayDuration(), t - start)));
        const auto first = std::max<long long>(0, e - static_cast<long long>(remaining));
        const auto n = e - first;
        if (n > 0 && first < visible) {
            span.first = first;
            span.count = std::min(n, visible - first);
        }
        span.bufferOffset = static_cast<long long>(remaining) - n;
    }
    return span;
}

constexpr float Largest = std::numeric_limits<float>::max();

} // namespace

using namespace WaveChannelUtilities;

ClipPointers WaveChannelUtilities::GetSortedClips(WaveChannel& channel)
{
    return Sorted<ClipPointer>(channel);
}

ClipConstPointers WaveChannelUtilities::GetSortedClips(const WaveChannel& channel)
{
    return Sorted<ClipConstPointer>(channel);
}

ClipPointer WaveChannelUtilities::GetNextClip(
    const ClipPointers& clips, const WaveClipChannel& clip, PlaybackDirection direction)
{
    return Next(clips, clip, direction);
}

ClipConstPointer WaveChannelUtilities::GetNextClip(
    const ClipConstPointers& clips, const WaveClipChannel& clip, PlaybackDirection direction)
{
    return Next(clips, clip, direction);
}

ClipPointer WaveChannelUtilities::GetAdjacentClip(
    const ClipPointers& clips, const WaveClipChannel& clip, PlaybackDirection direction)
{
    return Adjacent(clips, clip, direction);
}

ClipConstPointer WaveChannelUtilities::GetAdjacentClip(
    const ClipConstPointers& clips, const WaveClipChannel& clip, PlaybackDirection direction)
{
    return Adjacent(clips, clip, direction);
}

ClipPointer WaveChannelUtilities::GetClipAtTime(WaveChannel& channel, double t)
{
    return AtTime<ClipPointer>(channel, t);
}

ClipConstPointer WaveChannelUtilities::GetClipAtTime(const WaveChannel& channel, double t)
{
    return AtTime<ClipConstPointer>(channel, t);
}

ClipPointer WaveChannelUtilities::GetFirstClipAtTime(WaveChannel& channel, double t)
{
    for (auto& clip : channel.Intervals())
        if (clip->GetClip().WithinPlayRegion(t))
            return clip;
    return nullptr;
}

std::pair<float, float> WaveChannelUtilities::GetMinMax(const WaveChannel& channel, double t0, double t1, bool mayThrow)
{
    if (t0 > t1) {
        if (mayThrow)
            THROW_INCONSISTENCY_EXCEPTION;
        return { Largest, -Largest };
    }
    if (t0 == t1)
        return { Largest, -Largest };
    const auto clips = channel.Intervals();
    if (clips.empty())
        return { 0, 0 };
    float min = Largest, max = -Largest;
    bool found = false;
    for (const auto& clip : clips) {
        if (t1 >= clip->GetPlayStartTime() && clip->GetPlayEndTime() >= t0) {
            const auto [clipMin, clipMax] = clip->GetMinMax(t0, t1, mayThrow);
            min = std::min(min, clipMin);
            max = std::max(max, clipMax);
            found = true;
        }
    }
    return found ? std::pair { min, max } : std::pair { 0.0f, 0.0f };
}

float WaveChannelUtilities::GetRMS(const WaveChannel& channel, double t0, double t1, bool mayThrow)
{
    if (t0 > t1) {
        if (mayThrow)
            THROW_INCONSISTENCY_EXCEPTION;
        return 0;
    }
    const auto clips = channel.Intervals();
    if (t0 == t1 || clips.empty())
        return 0;
    double sum = 0, length = 0;
    for (const auto& clip : clips) {
        if (t1 >= clip->GetPlayStartTime() && clip->GetPlayEndTime() >= t0) {
            const double c0 = std::max(clip->GetPlayStartTime(), t0);
            const double c1 = std::min(clip->GetPlayEndTime(), t1);
            const float rms = clip->GetRMS(t0, t1, mayThrow);
            sum += static_cast<double>(rms * rms) * (c1 - c0);
            length += c1 - c0;
        }
    }
    return length > 0 ? static_cast<float>(std::sqrt(sum / length)) : 0.0f;
}

bool WaveChannelUtilities::GetFloatAtTime(const WaveChannel& channel, double t, float& value, bool mayThrow)
{
    const auto clip = GetClipAtTime(channel, t);
    if (!clip)
        return false;
    // The read's own answer: a failed read must not pass for a sample
    return clip->GetClip().GetFloatAtTime(
        clip->GetChannelIndex(), t - clip->GetPlayStartTime(), value, mayThrow);
}

size_t WaveChannelUtilities::GetFloatsFromTime(const WaveChannel& channel, double t, float* buffer, size_t numSamples,
    bool mayThrow, PlaybackDirection direction)
{
    t = SnapToClip(channel, t);
    auto clip = GetClipAtTime(channel, t);
    const auto clips = GetSortedClips(channel);
    size_t done = 0;
    while (clip) {
        const auto remaining = numSamples - done;
        const auto span = SpanFromTime(clip->GetClip(), t, remaining, done, direction);
        if (span.count > 0) {
            if (!clip->GetSamples(reinterpret_cast<samplePtr>(buffer + span.bufferOffset), floatSample, span.first,
                    static_cast<size_t>(span.count), mayThrow))
                return 0;
            done += static_cast<size_t>(span.count);
        }
        if (done >= numSamples)
            break;
        clip = GetAdjacentClip(clips, *clip, direction);
    }
    return done;
}

std::pair<size_t, size_t> WaveChannelUtilities::GetFloatsAroundTime(
    const WaveChannel& channel, double t, float* buffer, size_t iCenter, bool mayThrow)
{
    const auto before = GetFloatsFromTime(channel, t, buffer, iCenter, mayThrow, PlaybackDirection::backward);
    const auto after = GetFloatsFromTime(channel, t, buffer + iCenter, iCenter + 1, mayThrow, PlaybackDirection::forward);
    return { iCenter - before, iCenter + after };
}

void WaveChannelUtilities::SetFloatsFromTime(WaveChannel& channel, double t, const float* buffer, size_t numSamples,
    sampleFormat effectiveFormat, PlaybackDirection direction)
{
    t = SnapToClip(channel, t);
    auto clip = GetClipAtTime(channel, t);
    const auto clips = GetSortedClips(channel);
    size_t done = 0;
    while (clip) {
        const auto remaining = numSamples - done;
        const auto span = SpanFromTime(clip->GetClip(), t, remaining, done, direction);
        if (span.count > 0) {
            clip->SetSamples(reinterpret_cast<constSamplePtr>(buffer + span.bufferOffset), floatSample, span.first,
                static_cast<size_t>(span.count), effectiveFormat);
            done += static_cast<size_t>(span.count);
        }
        if (done >= numSamples)
            break;
        clip = GetAdjacentClip(clips, *clip, direction);
    }
}

void WaveChannelUtilities::SetFloatsAroundTime(
    WaveChannel& channel, double t, const float* buffer, size_t iCenter, sampleFormat effectiveFormat)
{
    SetFloatsFromTime(channel, t, buffer, iCenter, effectiveFormat, PlaybackDirection::backward);
    SetFloatsFromTime(channel, t, buffer + iCenter, iCenter + 1, effectiveFormat, PlaybackDirection::forward);
}

void WaveChannelUtilities::SetFloatAtTime(WaveChannel& channel, double t, float value, sampleFormat effectiveFormat)
{
    SetFloatsAroundTime(channel, t, &value, 0, effectiveFormat);
}

void WaveChannelUtilities::SetFloatsInTimeRange(WaveChannel& channel, double t0, double t1,
    const std::function<float(double)>& producer, sampleFormat effectiveFormat)
{
    const auto clips = GetSortedClips(channel);
    if (t0 >= t1 || clips.empty())
        return;
    const double tStart = std::max(t0, clips.front()->GetPlayStartTime());
    const double tEnd = std::min(clips.back()->GetPlayEndTime(), t1);
    auto clip = GetClipAtTime(channel, tStart);
    while (clip) {
        auto& c = clip->GetClip();
        const double start = c.GetPlayStartTime();
        const double rate = TimeDomainRate(c);
        const double roundedStart = std::round((tStart - start) * rate) / rate + start;
        const double roundedEnd = std::round((tEnd - start) * rate) / rate + start;
        if (start > roundedEnd)
            break;
        const double a = std::max(roundedStart, start);
        const double b = std::min(roundedEnd, c.GetPlayEndTime());
        const double n = (b - a) * rate + 0.5;
        if (n >= 1) {
            std::vector<float> values(static_cast<size_t>(n));
            for (size_t i = 0; i < values.size(); ++i)
                values[i] = producer(a + c.SamplesToTime(static_cast<long long>(i)));
            c.SetFloatsFromTime(clip->GetChannelIndex(), values.data(), values.size(), effectiveFormat, a - start);
        }
        clip = GetNextClip(clips, *clip, PlaybackDirection::forward);
    }
}

Envelope* WaveChannelUtilities::GetEnvelopeAtTime(WaveChannel& channel, double t)
{
    // A clip's envelope serves all its channels
    auto first = channel.GetTrack().GetChannel(0);
    if (const auto clip = GetClipAtTime(*first, t))
        return &clip->GetClip().GetEnvelope();
    return nullptr;
}

void SetClipStretchRatio(WaveClip& clip, double ratio)
{
    const double start = clip.GetPlayStartTime();
    const double end = clip.GetPlayEndTime();
    const double newEnd = start + ratio * (end - start) / clip.GetStretchRatio();
    clip.StretchRightTo(newEnd);
}

void RunWithClipRenderingProgress(
    std::function<void(const std::function<void(double)>& progress)> action, const TranslatableString& title)
{
    UserException::WithCancellableProgress(
        std::move(action), title, TranslatableString("wave-track", "Rendering Clip"));
}
