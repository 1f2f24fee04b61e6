// Joining the clips of a range into one clip, and merging two clips.

#include "WaveTrack.h"

#include "Envelope.h"

#include <algorithm>
#include <cmath>

namespace {

//! Adds points at the end, folding a point within half a sample of the last into a step or
//! nothing
class EnvelopeBuilder
{
public:
    EnvelopeBuilder(Envelope& envelope, double halfSample)
        : mEnvelope(envelope)
        , mHalf(halfSample)
    { }

    void Add(double t, double v)
    {
        const double r = t - mEnvelope.GetOffset();
        if (!mAdded || r > mLastTime + mHalf) {
            mEnvelope.AddPointAtEnd(r, v);
            mLastTime = r;
        } else if (std::abs(v - mLastValue) <= 0.001)
            return;
        else
            mEnvelope.AddPointAtEnd(r, v);
        mAdded = true;
        mLastValue = v;
    }

private:
    Envelope& mEnvelope;
    const double mHalf;
    bool mAdded = false;
    double mLastTime = 0;
    double mLastValue = 0;
};

bool HasPointNear(const Envelope& env, double t, double h)
{
    for (size_t i = 0; i < env.GetNumberOfPoints(); ++i)
        if (std::abs(env.GetOffset() + env[i].GetT() - t) <= h)
            return true;
    return false;
}

} // namespace

void WaveTrack::Join(double t0, double t1, const FractionProgress& progress, bool renderPitchAndSpeed)
{
    const auto intersectingClips = [&] {
        WaveClipHolders intersecting;
        for (const auto& clip : mClips)
            if (clip->IntersectsPlayRegion(t0, t1))
                intersecting.push_back(clip);
        return intersecting;
    };
    const auto intersecting = intersectingClips();
    if (intersecting.size() < 2)
        return;
    const bool equal = std::all_of(intersecting.begin() + 1, intersecting.end(),
        [&](const auto& clip) { return clip->HasEqualPitchAndSpeed(*intersecting[0]); });
    if (equal)
        JoinClips(intersecting);
    else if (renderPitchAndSpeed)
        // The joining comes after the clips are replaced by their renderings: a failure there
        // must take the renderings back too
        AllOrNothing([&] {
            ApplyPitchAndSpeedOnIntervals(intersecting, progress);
            JoinClips(intersectingClips());
        });
}

void WaveTrack::JoinClips(const WaveClipHolders& intersecting)
{
    if (intersecting.empty())
        return;
    // By play start; equal starts keep clip-list order
    WaveClipHolders sorted;
    for (const auto& clip : intersecting) {
        auto at = std::find_if(sorted.begin(), sorted.end(),
            [&](const auto& other) { return other->GetPlayStartTime() > clip->GetPlayStartTime(); });
        sorted.insert(at, clip);
    }

    const double rate = GetRate();
    double t = sorted.front()->GetPlayStartTime();
    auto joined = CreateClip(t, sorted.front()->GetName());
    // Built apart from the track: the list changes only once the joined clip is complete
    for (const auto& clip : sorted) {
        if (clip->GetPlayStartTime() - t > 1.0 / rate) {
            const double gap = clip->GetPlayStartTime() - t;
            joined->AppendSilence(gap, clip->GetEnvelope().GetValue(clip->GetPlayStartTime()));
            t += gap;
        }
        joined->Paste(t, *clip);
        t = joined->GetPlayEndTime();
    }

    const double d = 1.0 / static_cast<int>(rate);
    const double h = d / 2;
    const auto& model = joined->GetEnvelope();
    auto envelope = std::make_unique<Envelope>(
        model.GetExponential(), model.GetMinValue(), model.GetMaxValue(), model.GetDefaultValue());
    envelope->SetOffset(joined->GetSequenceStartTime());
    envelope->SetTrackLen(joined->GetSequenceEndTime() - joined->GetSequenceStartTime(), d);
    EnvelopeBuilder builder(*envelope, h);
    double previousEnd = 0, previousEndValue = 0;
    bool previousPointAtEnd = false;
    for (size_t i = 0; i < sorted.size(); ++i) {
        const auto& clip = *sorted[i];
        const auto& env = clip.GetEnvelope();
        const double S = clip.GetPlayStartTime(), E = clip.GetPlayEndTime();
        const double startValue = env.GetValue(S);
        const bool pointAtStart = HasPointNear(env, S, h);
        if (i == 0) {
            if (pointAtStart)
                builder.Add(S, startValue);
        } else {
            const bool continuous
                = std::abs(previousEnd - S) <= 1.5 * d && std::abs(previousEndValue - startValue) <= 0.001;
            if (continuous) {
                if (previousPointAtEnd)
                    builder.Add(previousEnd, previousEndValue);
                else if (pointAtStart)
                    builder.Add(S, startValue);
            } else {
                builder.Add(previousEnd, previousEndValue);
                builder.Add(S, startValue);
            }
        }
        for (size_t p = 0; p < env.GetNumberOfPoints(); ++p) {
            const double pt = env.GetOffset() + env[p].GetT();
            if (pt > S + h && pt < E - h)
                builder.Add(pt, env[p].GetVal());
        }
        const double endValue = env.GetValue(E);
        const bool pointAtEnd = HasPointNear(env, E, h);
        if (i + 1 == sorted.size()) {
            if (pointAtEnd)
                builder.Add(E, endValue);
        } else {
            previousEnd = E;
            previousEndValue = endValue;
            previousPointAtEnd = pointAtEnd;
        }
    }
    joined->SetEnvelope(std::move(envelope));

    for (const auto& clip : sorted)
        RemoveClip(clip);
    InsertClip(joined, false, false);
}

bool WaveTrack::MergeClips(size_t i1, size_t i2)
{
    auto first = GetClip(i1);
    auto second = GetClip(i2);
    if (!first || !second || !first->HasEqualPitchAndSpeed(*second))
        return false;
    first->Paste(first->GetPlayEndTime(), *second);
    RemoveClip(second);
    return true;
}

void WaveTrack::Disjoin(double t0, double t1)
{
    constexpr size_t BufferSize = 1 << 20;
    const auto minSamples = TimeToLongSamples(0.01);
    const size_t nChannels = ChannelCount();
    std::vector<float> buffer;
    std::vector<std::pair<double, double>> regions;
    for (const auto& clip : mClips) {
        const double startTime = clip->GetPlayStartTime();
        const double endTime = clip->GetPlayEndTime();
        if (endTime < t0 || startTime > t1)
            continue;
        if (buffer.empty())
            buffer.resize(nChannels * BufferSize);
        const auto start = clip->TimeToSamples(std::max(0.0, t0 - startTime));
        const auto end = clip->TimeToSamples(std::min(endTime, t1) - startTime);
        if (end - start <= 0)
            continue;
        sampleCount seqStart = -1;
        for (sampleCount done = 0; done < end - start; done += sampleCount(BufferSize)) {
            const auto n = static_cast<size_t>(std::min(sampleCount(BufferSize), end - start - done).as_long_long());
            for (size_t c = 0; c < nChannels && c < clip->ChannelCount(); ++c)
                clip->GetSamples(c, reinterpret_cast<samplePtr>(buffer.data() + c * BufferSize), floatSample,
                    start + done, n, true);
            for (size_t i = 0; i < n; ++i) {
                const auto pos = start + done + sampleCount(i);
                bool allZero = true;
                for (size_t c = 0; c < nChannels && allZero; ++c)
                    allZero = buffer[c * BufferSize + i] == 0.0f;
                if (seqStart == -1 && allZero)
                    seqStart = pos;
                else if (pos == end - 1 || !allZero) {
                    if (seqStart != -1) {
                        const auto seqEnd = (pos == end - 1 && allZero) ? end : pos;
                        if (seqEnd - seqStart + 1 > minSamples)
                            regions.emplace_back(startTime + clip->SamplesToTime(seqStart),
                                startTime + clip->SamplesToTime(seqEnd));
                        seqStart = -1;
                    }
                }
            }
        }
    }
    for (const auto& [r0, r1] : regions)
        SplitDelete(r0, r1);
}
