#include "LabelTrack.h"

#include "TimeWarper.h"

#include <algorithm>

namespace {
const LabelTrack* AsLabelTrack(const Track& track)
{
    return TrackCast<const LabelTrack*>(&track);
}
}

Track::Holder LabelTrack::Copy(double t0, double t1, bool) const
{
    auto result = MakeEmptyCopyOfCommonData();
    for (const auto& label : mLabels) {
        double start = 0;
        double end = 0;
        switch (label.RegionRelation(t0, t1)) {
        case RegionSurroundsLabel:
            start = label.GetT0() - t0;
            end = label.GetT1() - t0;
            break;
        case RegionWithinLabel:
            start = 0;
            end = t1 - t0;
            break;
        case RegionBeginsInLabel:
            start = 0;
            end = label.GetT1() - t0;
            break;
        case RegionEndsInLabel:
            start = label.GetT0() - t0;
            end = t1 - t0;
            break;
        default:
            continue;
        }
        result->mLabels.emplace_back(label.region, start, end, label.title);
    }
    result->mClipLength = t1 - t0;
    return result;
}

Track::Holder LabelTrack::Cut(double t0, double t1)
{
    auto result = Copy(t0, t1);
    Clear(t0, t1);
    return result;
}

Track::Holder LabelTrack::CutLeavingGap(double t0, double t1)
{
    auto result = Copy(t0, t1);
    if (!ClearLeavingGap(t0, t1))
        return {};
    return result;
}

void LabelTrack::Clear(double b, double e)
{
    const double length = e - b;
    for (size_t i = 0; i < mLabels.size();) {
        auto& label = mLabels[i];
        switch (label.RegionRelation(b, e)) {
        case RegionBeforeLabel:
            label.region.SetTimes(label.GetT0() - length, label.GetT1() - length);
            break;
        case RegionSurroundsLabel:
            // The next label now sits at this position
            DeleteLabel(static_cast<int>(i));
            continue;
        case RegionWithinLabel:
            label.region.SetEnd(label.GetT1() - length);
            break;
        case RegionBeginsInLabel:
            label.region.SetEnd(b);
            break;
        case RegionEndsInLabel:
            label.region.SetTimes(b, label.GetT1() - length);
            break;
        case RegionAfterLabel:
        default:
            break;
        }
        ++i;
    }
}

bool LabelTrack::ClearLeavingGap(double b, double e)
{
    std::vector<int> surrounded;
    for (size_t i = 0; i < mLabels.size(); ++i) {
        auto& label = mLabels[i];
        switch (label.RegionRelation(b, e)) {
        case RegionSurroundsLabel:
            surrounded.push_back(static_cast<int>(i));
            break;
        case RegionWithinLabel:
            label.region.SetEnd(label.GetT1() - (e - b));
            break;
        case RegionEndsInLabel:
            label.region.SetStart(e);
            break;
        case RegionBeginsInLabel:
            label.region.SetEnd(b);
            break;
        default:
            break;
        }
    }
    // Highest first, so the noted positions stay valid
    for (auto it = surrounded.rbegin(); it != surrounded.rend(); ++it)
        DeleteLabel(*it);
    return true;
}

void LabelTrack::Paste(double t, const Track& src)
{
    Paste(t, src, true);
}

bool LabelTrack::Paste(double t, const Track& src, bool makeRoom)
{
    const auto source = AsLabelTrack(src);
    if (!source)
        return false;
    if (makeRoom) {
        const double length = source->mClipLength > 0 ? source->mClipLength : source->GetEndTime();
        ShiftForInsertion(length, t);
    }
    return InsertLabelsFrom(t, src);
}

bool LabelTrack::InsertLabelsFrom(double t, const Track& src)
{
    const auto source = AsLabelTrack(src);
    if (!source)
        return false;
    // Copy first: the source may be this track
    const auto sourceLabels = source->mLabels;
    size_t pos = 0;
    while (pos < mLabels.size() && mLabels[pos].GetT0() < t)
        ++pos;
    for (const auto& label : sourceLabels) {
        mLabels.insert(mLabels.begin() + static_cast<std::ptrdiff_t>(pos),
            LabelStruct(label.region, label.GetT0() + t, label.GetT1() + t, label.title));
        ++pos;
    }
    return true;
}

void LabelTrack::ShiftForInsertion(double length, double at)
{
    for (auto& label : mLabels) {
        switch (label.RegionRelation(at, at)) {
        case RegionBeforeLabel:
            label.region.SetTimes(label.GetT0() + length, label.GetT1() + length);
            break;
        case RegionWithinLabel:
            label.region.SetEnd(label.GetT1() + length);
            break;
        default:
            break;
        }
    }
}

void LabelTrack::Silence(double t0, double t1)
{
    size_t unexamined = mLabels.size();
    size_t i = 0;
    while (unexamined > 0 && i < mLabels.size()) {
        --unexamined;
        auto& label = mLabels[i];
        switch (label.RegionRelation(t0, t1)) {
        case RegionWithinLabel: {
            // Split in two; the second half is new and not examined
            LabelStruct second(label.region, t1, label.GetT1(), label.title);
            label.region.SetTimes(label.GetT0(), t0);
            mLabels.insert(mLabels.begin() + static_cast<std::ptrdiff_t>(i) + 1, std::move(second));
            i += 2;
            break;
        }
        case RegionEndsInLabel:
            label.region.SetStart(t1);
            ++i;
            break;
        case RegionBeginsInLabel:
            label.region.SetEnd(t0);
            ++i;
            break;
        case RegionSurroundsLabel:
            DeleteLabel(static_cast<int>(i));
            break;
        default:
            ++i;
            break;
        }
    }
    RestoreTimeOrder();
}

void LabelTrack::InsertSilence(double t, double length)
{
    for (auto& label : mLabels) {
        const double start = label.GetT0() >= t ? label.GetT0() + length : label.GetT0();
        const double end = label.GetT1() >= t ? label.GetT1() + length : label.GetT1();
        label.region.SetTimes(start, end);
    }
}

void LabelTrack::ShiftBy(double t0, double delta)
{
    for (auto& label : mLabels) {
        if (label.GetT0() >= t0)
            label.region.SetTimes(label.GetT0() + delta, label.GetT1() + delta);
    }
}

void LabelTrack::MoveTo(double origin)
{
    if (mLabels.empty())
        return;
    const double delta = origin - mLabels[0].GetT0();
    for (auto& label : mLabels)
        label.region.SetTimes(label.GetT0() + delta, label.GetT1() + delta);
}

Track::Holder LabelTrack::MakePasteTarget(MarigoldProject&, TrackList& list) const
{
    auto result = MakeEmptyCopyOfCommonData();
    result->Paste(0.0, *this, false);
    return list.Add(result);
}

void LabelTrack::MirrorLabelsInRegion(double b, double e)
{
    for (auto& label : mLabels) {
        if (label.RegionRelation(b, e) == RegionSurroundsLabel)
            label.region.SetTimes(b + (e - label.GetT1()), e - (label.GetT0() - b));
    }
    RestoreTimeOrder();
}

void LabelTrack::ApplyWarper(const TimeWarper& warper)
{
    for (auto& label : mLabels)
        label.region.SetTimes(warper.Warp(label.GetT0()), warper.Warp(label.GetT1()));
    RestoreTimeOrder();
}

void LabelTrack::StretchLabelsInRegion(double b, double e, double change)
{
    const auto map = [&](double t) {
        if (t < b)
            return t;
        if (t > e)
            return t + (e - b) * change - (e - b);
        return t + (t - b) * change - (t - b);
    };
    for (auto& label : mLabels)
        label.region.SetTimes(map(label.GetT0()), map(label.GetT1()));
}

bool LabelTrack::RepeatRegion(double t0, double t1, int n)
{
    if (n < 0 || t1 < t0)
        return false;
    const double length = t1 - t0;
    ShiftForInsertion(n * length, t1);
    // Copies inserted during the walk are examined too
    for (size_t i = 0; i < mLabels.size(); ++i) {
        const auto relation = mLabels[i].RegionRelation(t0, t1);
        if (relation == RegionSurroundsLabel) {
            const LabelStruct original = mLabels[i];
            size_t pos = i;
            for (int j = 1; j <= n; ++j) {
                LabelStruct copy(original.region, original.GetT0() + j * length, original.GetT1() + j * length,
                    original.title);
                while (pos < mLabels.size() && mLabels[pos].GetT0() < copy.GetT0())
                    ++pos;
                mLabels.insert(mLabels.begin() + static_cast<std::ptrdiff_t>(pos), std::move(copy));
            }
        } else if (relation == RegionBeginsInLabel)
            mLabels[i].region.SetEnd(mLabels[i].GetT1() + n * length);
    }
    return true;
}

int LabelTrack::NextLabelAfter(const SelectedRegion& region)
{
    const int count = GetNumLabels();
    if (count == 0)
        return -1;
    const double s = region.Start();
    int result;
    if (mLastFoundLabel >= 0 && mLastFoundLabel + 1 < count && mLabels[mLastFoundLabel].GetT0() == s
        && mLabels[mLastFoundLabel + 1].GetT0() == s)
        result = mLastFoundLabel + 1;
    else if (s >= mLabels[count - 1].GetT0())
        result = 0;
    else {
        result = 0;
        while (mLabels[result].GetT0() <= s)
            ++result;
    }
    mLastFoundLabel = result;
    return result;
}

int LabelTrack::PreviousLabelBefore(const SelectedRegion& region)
{
    const int count = GetNumLabels();
    if (count == 0)
        return -1;
    const double s = region.Start();
    int result;
    if (mLastFoundLabel > 0 && mLastFoundLabel < count && mLabels[mLastFoundLabel].GetT0() == s
        && mLabels[mLastFoundLabel - 1].GetT0() == s)
        result = mLastFoundLabel - 1;
    else if (s <= mLabels[0].GetT0())
        result = count - 1;
    else {
        result = count - 1;
        while (mLabels[result].GetT0() >= s)
            --result;
    }
    mLastFoundLabel = result;
    return result;
}

wxString LabelTrack::JoinTitlesInRegion(double t0, double t1) const
{
    wxString result;
    bool first = true;
    for (const auto& label : mLabels) {
        if (t0 <= label.GetT0() && label.GetT1() <= t1) {
            if (!first)
                result += wxT('\t');
            result += label.title;
            first = false;
        }
    }
    return result;
}

void LabelTrack::OnProjectTempoChange(const std::optional<double>& oldTempo, double newTempo)
{
    if (!oldTempo || *oldTempo <= 0 || newTempo <= 0)
        return;
    const double ratio = *oldTempo / newTempo;
    for (size_t i = 0; i < mLabels.size(); ++i) {
        LabelStruct label = mLabels[i];
        label.region.SetTimes(label.GetT0() * ratio, label.GetT1() * ratio);
        SetLabel(i, label);
    }
}
