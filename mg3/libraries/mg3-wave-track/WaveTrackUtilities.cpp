#include "WaveTrackUtilities.h"

#include "WaveTrack.h"

#include <algorithm>
#include <vector>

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

namespace {

//! Reverses the samples [first, first + n) of every channel in place by swapping blocks from
//! both ends
bool ReverseSamples(WaveTrack& track, sampleCount first, sampleCount n, sampleCount start, sampleCount len,
    const std::function<bool(double)>& report)
{
    const auto blockSize = track.GetMaxBlockSize();
    const auto nChannels = track.ChannelCount();
    std::vector<std::vector<float>> a(nChannels, std::vector<float>(blockSize)),
        b(nChannels, std::vector<float>(blockSize));
    std::vector<float*> pa, pb;
    for (size_t c = 0; c < nChannels; ++c)
        pa.push_back(a[c].data()), pb.push_back(b[c].data());
    while (n > 1) {
        const auto block = LimitSampleBufferSize(track.GetBestBlockSize(first), n / 2);
        const auto second = first + (n - sampleCount(block));
        track.GetFloats(0, nChannels, pa.data(), first, block);
        track.GetFloats(0, nChannels, pb.data(), second, block);
        for (size_t c = 0; c < nChannels; ++c) {
            std::reverse(pa[c], pa[c] + block);
            std::reverse(pb[c], pb[c] + block);
        }
        if (!track.SetFloats(pb.data(), first, block, int16Sample)
            || !track.SetFloats(pa.data(), second, block, int16Sample))
            return false;
        n -= 2 * sampleCount(block);
        first += sampleCount(block);
        if (!report(2 * (first - start).as_double() / len.as_double()))
            return false;
    }
    return true;
}

bool DoReverse(WaveTrack& track, sampleCount start, sampleCount len, const std::function<bool(double)>& report)
{
    const auto end = start + len;
    auto clips = track.SortedClipArray();
    for (size_t i = 0; i < clips.size(); ++i) {
        const auto cs = clips[i]->GetPlayStartSample();
        const auto ce = clips[i]->GetPlayEndSample();
        std::pair<WaveClipHolder, WaveClipHolder> result;
        if (cs < start && start < ce && ce <= end)
            result = track.SplitAt(track.LongSamplesToTime(start));
        else if (start <= cs && cs < end && ce > end)
            result = track.SplitAt(track.LongSamplesToTime(end));
        else if (cs < start && ce > end) {
            auto right = track.SplitAt(track.LongSamplesToTime(end)).second;
            if (right)
                clips.insert(clips.begin() + long(i) + 1, right);
            result = track.SplitAt(track.LongSamplesToTime(start));
        }
        if (result.second)
            clips.insert(clips.begin() + long(i) + 1, result.second);
    }

    auto currentEnd = end;
    bool leadingGapHandled = false;
    bool stopped = false;
    WaveClipHolders reversed, others;
    for (size_t i = 0; i < clips.size(); ++i) {
        const auto& clip = clips[i];
        const auto cs = clip->GetPlayStartSample();
        const auto ce = clip->GetPlayEndSample();
        if (start <= cs && ce <= end) {
            if (!leadingGapHandled && cs > start) {
                leadingGapHandled = true;
                if (i == 0 || clips[i - 1]->GetPlayEndSample() <= start)
                    currentEnd -= cs - start;
            }
            const auto revEnd = std::min(ce, end);
            if (revEnd >= cs && !ReverseSamples(track, cs, revEnd - cs, start, len, report)) {
                stopped = true;
                break;
            }
            const auto offset = currentEnd - (ce - cs);
            if (i + 1 < clips.size())
                currentEnd = currentEnd - (ce - cs) - (clips[i + 1]->GetPlayStartSample() - ce);
            reversed.push_back(clip);
            track.RemoveClip(clip);
            clip->SetPlayStartTime(track.SnapToSample(track.LongSamplesToTime(offset)));
        } else if (cs >= end) {
            others.push_back(clip);
            track.RemoveClip(clip);
        }
    }
    for (auto it = reversed.rbegin(); it != reversed.rend(); ++it)
        track.InsertClip(*it, false, false);
    if (stopped)
        return false;
    for (const auto& clip : others)
        track.InsertClip(clip, false, false);
    return true;
}

} // namespace

bool WaveTrackUtilities::Reverse(
    WaveTrack& track, sampleCount start, sampleCount len, const std::function<bool(double)>& report)
{
    if (!report)
        throw std::bad_function_call();
    const auto t0 = track.LongSamplesToTime(start);
    const auto t1 = track.LongSamplesToTime(start + len);
    // A stretched clip would refuse its writes part-way: refuse before anything changes
    if (track.HasPitchOrSpeed(t0, t1))
        return false;
    // Copies share the blocks, so keeping them costs no audio; a cancel puts them back
    WaveClipHolders backup;
    for (const auto& clip : track.GetClips()) {
        auto copy = std::make_shared<WaveClip>(*clip, clip->GetFactory(), true, false);
        copy->SetName(clip->GetName());
        backup.push_back(copy);
    }
    if (DoReverse(track, start, len, report))
        return true;
    while (!track.HasNoClips())
        track.RemoveClip(size_t(0));
    for (const auto& clip : backup)
        track.InsertClip(clip, false, true);
    return false;
}
