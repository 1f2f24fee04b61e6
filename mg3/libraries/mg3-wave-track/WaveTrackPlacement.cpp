// Clip queries in time order and the room checks made before moving or inserting clips.

#include "WaveTrack.h"

#include <algorithm>

WaveClipHolder WaveTrack::GetSortedClip(size_t index) const
{
    const auto clips = SortedClipArray();
    return index < clips.size() ? clips[index] : nullptr;
}

WaveClipHolder WaveTrack::GetLatestClipAtTime(double t) const
{
    const auto clips = SortedClipArray();
    for (auto it = clips.rbegin(); it != clips.rend(); ++it)
        if ((*it)->WithinPlayRegion(t))
            return *it;
    return nullptr;
}

WaveClipHolders WaveTrack::GetClipsIntersecting(double t0, double t1) const
{
    WaveClipHolders result;
    for (const auto& clip : SortedClipArray())
        if (clip->IntersectsPlayRegion(t0, t1))
            result.push_back(clip);
    return result;
}

bool WaveTrack::HasNoOverlappingClips() const
{
    const auto clips = SortedClipArray();
    for (size_t i = 1; i < clips.size(); ++i)
        if (clips[i - 1]->GetPlayEndTime() > clips[i]->GetPlayStartTime())
            return false;
    return true;
}

bool WaveTrack::CanOffsetClips(const std::vector<WaveClip*>& movingClips, double amount, double* allowedAmount) const
{
    if (allowedAmount)
        *allowedAmount = amount;
    for (const auto& c : mClips) {
        if (std::find(movingClips.begin(), movingClips.end(), c.get()) != movingClips.end())
            continue;
        for (const auto* m : movingClips) {
            if (c->GetPlayStartTime() < m->GetPlayEndTime() + amount
                && c->GetPlayEndTime() > m->GetPlayStartTime() + amount) {
                if (!allowedAmount)
                    return false;
                if (amount > 0)
                    *allowedAmount = std::max(0.0, std::min(*allowedAmount, c->GetPlayStartTime() - m->GetPlayEndTime()));
                else
                    *allowedAmount = std::min(0.0, std::max(*allowedAmount, c->GetPlayEndTime() - m->GetPlayStartTime()));
            }
        }
    }
    if (!allowedAmount || *allowedAmount == amount)
        return true;
    if (!CanOffsetClips(movingClips, *allowedAmount)) {
        *allowedAmount = 0;
        return false;
    }
    return true;
}

bool WaveTrack::CanInsertClip(const WaveClip& candidate, double& slideBy, double tolerance) const
{
    if (mClips.empty())
        return true;
    const double t0 = SnapToSample(candidate.GetPlayStartTime() + slideBy);
    const double t1 = SnapToSample(candidate.GetPlayEndTime() + slideBy);
    double overlap = -1;
    const WaveClip* overlapping = nullptr;
    // The largest overlap; the first clip on ties
    for (const auto& clip : mClips) {
        const double o = clip->IntersectsPlayRegion(t0, t1)
            ? std::min(clip->GetPlayEndTime(), t1) - std::max(clip->GetPlayStartTime(), t0)
            : 0;
        if (o > overlap)
            overlap = o, overlapping = clip.get();
    }
    if (overlap > tolerance)
        return false;
    const double required
        = overlapping && overlapping->GetPlayStartTime() < t0 ? slideBy + overlap : slideBy - overlap;
    const double s0 = SnapToSample(candidate.GetPlayStartTime() + required);
    const double s1 = SnapToSample(candidate.GetPlayEndTime() + required);
    for (const auto& clip : mClips)
        if (clip->IntersectsPlayRegion(s0, s1))
            return false;
    slideBy = required;
    return true;
}
