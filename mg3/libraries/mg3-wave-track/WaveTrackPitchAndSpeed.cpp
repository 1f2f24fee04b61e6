// Rendering stretched and pitch-shifted clips into plain ones, and silencing a range.

#include "WaveTrack.h"

#include "ClipTimeAndPitchSource.h"
#include "Envelope.h"
#include "InconsistencyException.h"
#include "QuillTimeAndPitch.h"

#include <algorithm>
#include <cmath>

namespace {

TimeAndPitchInterface::Parameters RenderingParameters(const WaveClip& clip)
{
    TimeAndPitchInterface::Parameters parameters;
    parameters.stretchRatio = clip.GetStretchRatio();
    parameters.pitchRatio = std::pow(2.0, clip.GetCentShift() / 1200.0);
    parameters.keepFormants = clip.GetPitchAndSpeedPreset() == PitchAndSpeedPreset::OptimizeForVoice;
    return parameters;
}

//! Puts a clip's play region back however the rendering ends
class PlayRegionRestorer
{
public:
    explicit PlayRegionRestorer(WaveClip& clip)
        : mClip(clip)
        , mStart(clip.GetPlayStartTime())
        , mEnd(clip.GetPlayEndTime())
    { }
    ~PlayRegionRestorer()
    {
        mClip.TrimLeftTo(mStart);
        mClip.TrimRightTo(mEnd);
    }

private:
    WaveClip& mClip;
    const double mStart, mEnd;
};

} // namespace

WaveClipHolder WaveTrack::GetRenderedCopy(const WaveClipHolder& clip, const FractionProgress& progress,
    const SampleBlockFactoryPtr& factory, sampleFormat format)
{
    if (!clip->HasPitchOrSpeed())
        return clip;
    const auto nChannels = clip->ChannelCount();
    auto destination = std::make_shared<WaveClip>(nChannels, factory, format, clip->GetRate());
    destination->SetId(WaveClip::NewId());

    const double start = clip->GetPlayStartTime();
    const double end = clip->GetPlayEndTime();
    const double ratio = clip->GetStretchRatio();
    PlayRegionRestorer restorer(*clip);
    // A margin of hidden audio lets the stretcher settle before the part that is kept
    clip->TrimLeftTo(std::max(start - ratio, clip->GetSequenceStartTime()));
    clip->TrimRightTo(std::min(end + ratio, clip->GetSequenceEndTime()));
    const double widenedStart = clip->GetPlayStartTime();

    ClipTimeAndPitchSource source(*clip, 0.0, PlaybackDirection::forward);
    QuillTimeAndPitch stretcher(clip->GetRate(), nChannels, source, RenderingParameters(*clip));

    constexpr size_t BlockSize = 1024;
    std::vector<std::vector<float>> channels(nChannels, std::vector<float>(BlockSize));
    std::vector<float*> buffers;
    std::vector<constSamplePtr> sources;
    for (auto& channel : channels) {
        buffers.push_back(channel.data());
        sources.push_back(reinterpret_cast<constSamplePtr>(channel.data()));
    }
    const auto total = sampleCount(clip->GetVisibleSampleCount().as_double() * ratio);
    sampleCount done = 0;
    while (done < total) {
        const auto count = LimitSampleBufferSize(BlockSize, total - done);
        stretcher.ProduceSamples(buffers.data(), count);
        destination->Append(sources.data(), floatSample, count, 1, floatSample);
        done += count;
        if (progress)
            progress(done.as_double() / total.as_double());
    }
    destination->Flush();
    destination->SetPlayStartTime(widenedStart);
    destination->ClearLeft(start);
    destination->ClearRight(end);

    auto envelope = std::make_unique<Envelope>(clip->GetEnvelope());
    const double sampleTime = 1.0 / clip->GetRate();
    envelope->CollapseRegion(end, clip->GetSequenceEndTime() + sampleTime, sampleTime);
    envelope->CollapseRegion(0, start, sampleTime);
    envelope->SetOffset(start);
    destination->SetEnvelope(std::move(envelope));
    return destination;
}

void WaveTrack::ApplyPitchAndSpeedOnIntervals(const WaveClipHolders& clips, const FractionProgress& progress)
{
    // All rendered before any is replaced: a failure leaves the clip list as it was
    WaveClipHolders rendered;
    for (const auto& clip : clips)
        rendered.push_back(GetRenderedCopy(clip, progress, mpFactory, GetSampleFormat()));
    for (size_t i = 0; i < clips.size(); ++i)
        ReplaceClip(clips[i], rendered[i]);
}

void WaveTrack::ApplyPitchAndSpeed(std::optional<std::pair<double, double>> range, const FractionProgress& progress)
{
    if (mClips.empty())
        return;
    double start, end;
    if (range) {
        const double t0 = SnapToSample(range->first), t1 = SnapToSample(range->second);
        const auto intersecting = GetClipsIntersecting(t0, t1);
        if (intersecting.empty())
            return;
        start = std::max(t0, intersecting.front()->GetPlayStartTime());
        end = std::min(t1, intersecting.back()->GetPlayEndTime());
    } else {
        const auto sorted = SortedClipArray();
        start = sorted.front()->GetPlayStartTime();
        end = sorted.back()->GetPlayEndTime();
    }
    if (start >= end)
        return;
    // The splits are part of the edit: a failed rendering takes them back
    AllOrNothing([&] {
        // Only the part inside the range gets rendered
        for (const double t : { start, end }) {
            const auto clip = GetLatestClipAtTime(t);
            if (clip && clip->StrictlyWithinPlayRegion(t) && clip->HasPitchOrSpeed())
                Split(t, t);
        }
        WaveClipHolders stretched;
        for (auto clip = GetClipAtTime(start); clip && clip->GetPlayStartTime() < end;
             clip = GetAdjacentClip(*clip, PlaybackDirection::forward))
            if (clip->HasPitchOrSpeed())
                stretched.push_back(clip);
        ApplyPitchAndSpeedOnIntervals(stretched, progress);
    });
}

void WaveTrack::Silence(double t0, double t1)
{
    Silence(t0, t1, {});
}

void WaveTrack::Silence(double t0, double t1, const FractionProgress& progress)
{
    if (t0 > t1)
        THROW_INCONSISTENCY_EXCEPTION;
    AllOrNothing([&] {
        ApplyPitchAndSpeed(std::pair { t0, t1 }, progress);
        const auto start = TimeToLongSamples(t0);
        const auto end = TimeToLongSamples(t1);
        for (const auto& clip : mClips) {
            const auto clipStart = clip->GetPlayStartSample();
            const auto clipEnd = clip->GetPlayEndSample();
            if (clipEnd <= start || clipStart >= end)
                continue;
            const auto offset = std::max(start - clipStart, sampleCount(0));
            const auto length = std::min(end, clipEnd) - (clipStart + offset);
            clip->SetSilence(offset, length);
        }
    });
}

void WaveTrack::AllOrNothing(const std::function<void()>& edit)
{
    const auto clips = mClips;
    std::vector<std::unique_ptr<WaveClip::Transaction>> transactions;
    transactions.reserve(clips.size());
    for (const auto& clip : clips)
        transactions.push_back(std::make_unique<WaveClip::Transaction>(*clip));
    try {
        edit();
    } catch (...) {
        // The transactions put back the samples and trims of these clips as they go
        mClips = clips;
        throw;
    }
    for (auto& transaction : transactions)
        transaction->Commit();
}
