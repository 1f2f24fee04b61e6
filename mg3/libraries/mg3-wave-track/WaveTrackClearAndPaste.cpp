// Replacing a range by other audio, keeping split lines, clip names and cut lines.

#include "WaveTrack.h"

#include "InconsistencyException.h"
#include "ProjectTempo.h"
#include "TimeWarper.h"

#include <cmath>
#include <optional>

namespace {

struct SplitInfo
{
    double time;
    WaveClipHolder left, right;
    std::optional<wxString> leftClipName, rightClipName;
};

SplitInfo& FindSplit(std::vector<SplitInfo>& splits, double time)
{
    for (auto& split : splits)
        if (split.time == time)
            return split;
    splits.push_back({ time, {}, {}, {}, {} });
    return splits.back();
}

void AttachLeft(WaveClip& target, const WaveClip& part)
{
    if (target.GetTrimLeft() != 0)
        return;
    const double len = part.GetPlayEndTime() - part.GetPlayStartTime();
    target.Paste(target.GetPlayStartTime(), part);
    target.SetTrimLeft(len);
    target.ShiftBy(-len);
}

void AttachRight(WaveClip& target, const WaveClip& part)
{
    if (target.GetTrimRight() != 0)
        return;
    const double len = part.GetPlayEndTime() - part.GetPlayStartTime();
    target.Paste(target.GetPlayEndTime(), part);
    target.SetTrimRight(len);
}

} // namespace

void WaveTrack::ClearAndPaste(double t0, double t1, const WaveTrack& src, bool preserve, bool merge,
    const TimeWarper* effectWarper, bool clearByTrimming)
{
    const auto& tempo = GetProjectTempo(*this);
    if (!tempo)
        THROW_INCONSISTENCY_EXCEPTION;
    const auto other = src.DuplicateWithOtherTempo(*tempo);
    const auto before = SortedClipArray();

    // The steps change the list as they go: copies sharing the blocks put it back on a throw
    WaveClipHolders backup;
    for (const auto& clip : mClips) {
        auto copy = std::make_shared<WaveClip>(*clip, clip->GetFactory(), true, false);
        copy->SetName(clip->GetName());
        backup.push_back(copy);
    }
    try {
        ClearAndPasteAtSameTempo(t0, t1, *other, preserve, merge, effectWarper, clearByTrimming);
    } catch (...) {
        mClips = std::move(backup);
        throw;
    }

    const auto after = SortedClipArray();
    if (before.size() == after.size() && !before.empty()) {
        for (size_t i = 0; i < before.size(); ++i)
            if (!(before[i]->GetPlayStartTime() == after[i]->GetPlayStartTime()
                    && before[i]->GetPlayEndTime() == after[i]->GetPlayEndTime()))
                return;
        for (size_t i = 0; i < before.size(); ++i)
            after[i]->SetId(before[i]->GetId());
    }
}

void WaveTrack::ClearAndPasteAtSameTempo(double t0, double t1, const WaveTrack& src, bool preserve, bool merge,
    const TimeWarper* effectWarper, bool clearByTrimming)
{
    t0 = SnapToSample(t0);
    t1 = SnapToSample(t1);
    const double srcStart = SnapToSample(src.GetStartTime());
    const double srcEnd = SnapToSample(src.GetEndTime());
    const double dur = std::min(t1 - t0, srcEnd);
    const double period = 1.0 / GetRate();
    const bool rejoin = merge && std::abs(srcEnd - srcStart - dur) < period;
    if (dur == 0) {
        PasteWaveTrack(t0, src, merge, false);
        return;
    }
    IdentityTimeWarper identity;
    const TimeWarper& warper = effectWarper ? *effectWarper : identity;

    std::vector<SplitInfo> splits;
    WaveClipHolders cuts;
    for (const auto& clip : WaveClipHolders(mClips)) {
        const double st = SnapToSample(clip->GetPlayStartTime());
        if (t0 <= st && st <= t1) {
            auto& split = FindSplit(splits, st);
            if (clip->GetTrimLeft() != 0) {
                split.right = CopyClip(*clip, false);
                split.right->SetTrimLeft(0);
                split.right->ClearRight(clip->GetPlayStartTime());
            }
            split.rightClipName = clip->GetName();
        }
        const double et = SnapToSample(clip->GetPlayEndTime());
        if (t0 <= et && et <= t1) {
            auto& split = FindSplit(splits, et);
            if (clip->GetTrimRight() != 0) {
                split.left = CopyClip(*clip, false);
                split.left->SetTrimRight(0);
                split.left->ClearLeft(clip->GetPlayEndTime());
            }
            split.leftClipName = clip->GetName();
        }
        for (const auto& cut : WaveClipHolders(clip->GetCutLines())) {
            const double unrounded = clip->GetSequenceStartTime() + cut->GetSequenceStartTime();
            const double cs = SnapToSample(unrounded);
            if (t0 <= cs && cs <= t1) {
                cut->SetSequenceStartTime(cs);
                clip->RemoveCutLine(unrounded);
                cuts.push_back(cut);
            }
        }
    }

    const double tolerance = 2.0 / GetRate();
    HandleClear(t0, t1, false, true, false, clearByTrimming);
    const double delta = srcEnd - (t1 - t0);
    if (std::abs(delta) >= period)
        ShiftBy(t1, delta);
    PasteWaveTrackAtSameTempo(t0, src, merge, false);

    if (merge && !splits.empty()) {
        t1 = t0 + srcEnd;
        WaveClipHolder previous;
        for (const auto& clip : SortedClipArray()) {
            if (std::abs(t1 - clip->GetPlayStartTime()) < tolerance) {
                if (previous && previous->HasEqualPitchAndSpeed(*clip))
                    MergeClips(GetClipIndex(previous.get()), GetClipIndex(clip.get()));
                break;
            }
            previous = clip;
        }
        previous.reset();
        for (const auto& clip : SortedClipArray()) {
            if (previous) {
                if (previous->HasEqualPitchAndSpeed(*clip))
                    MergeClips(GetClipIndex(previous.get()), GetClipIndex(clip.get()));
                break;
            }
            if (std::abs(t0 - clip->GetPlayEndTime()) < tolerance)
                previous = clip;
        }
    }

    if (preserve) {
        for (const auto& split : splits) {
            const double at = SnapToSample(warper.Warp(split.time));
            for (size_t i = 0; i < mClips.size(); ++i) {
                const auto clip = mClips[i];
                if (clip->StrictlyWithinPlayRegion(at)) {
                    auto copy = std::make_shared<WaveClip>(*clip, mpFactory, true, false);
                    copy->SetId(WaveClip::NewId());
                    copy->SetName(clip->GetName());
                    clip->ClearRight(at);
                    copy->ClearLeft(at);
                    if (split.left)
                        AttachRight(*clip, *split.left);
                    if (split.right)
                        AttachLeft(*copy, *split.right);
                    InsertClip(copy, false, false);
                    break;
                }
                if (TimeToLongSamples(at) == clip->GetPlayStartSample() && split.right) {
                    const double trim = clip->GetTrimLeft();
                    const double s = clip->GetSequenceStartTime();
                    clip->Clear(s, s + trim);
                    clip->ShiftBy(trim);
                    AttachLeft(*clip, *split.right);
                    break;
                }
                if (TimeToLongSamples(at) == clip->GetPlayEndSample() && split.left) {
                    clip->Clear(clip->GetPlayEndTime(), clip->GetSequenceEndTime());
                    AttachRight(*clip, *split.left);
                    break;
                }
            }
        }
        for (const auto& split : splits) {
            const auto s = TimeToLongSamples(warper.Warp(split.time));
            for (const auto& clip : mClips) {
                if (split.rightClipName && clip->GetPlayStartSample() == s)
                    clip->SetName(*split.rightClipName);
                else if (split.leftClipName && clip->GetPlayEndSample() == s)
                    clip->SetName(*split.leftClipName);
            }
        }
        for (const auto& clip : mClips) {
            const double st = clip->GetPlayStartTime(), et = clip->GetPlayEndTime();
            for (auto it = cuts.begin(); it != cuts.end();) {
                const double position = (*it)->GetSequenceStartTime();
                if (st <= position && position <= et) {
                    (*it)->SetSequenceStartTime(warper.Warp(position) - st);
                    clip->AddCutLine(*it);
                    it = cuts.erase(it);
                } else
                    ++it;
            }
        }
    }

    if (rejoin) {
        Join(t0 - period, t0 + period);
        Join(t1 - period, t1 + period);
    }
}
