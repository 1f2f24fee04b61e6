// Copying, clearing, pasting, reading and writing samples of a wave track.

#include "WaveTrack.h"

#include "Envelope.h"
#include "InconsistencyException.h"
#include "MarigoldProject.h"
#include "ProjectTempo.h"
#include "WaveClipChannel.h"

#include <algorithm>
#include <cmath>

// ---------------------------------------------------------------------------------------------
// Copying and clearing

Track::Holder WaveTrack::Copy(double t0, double t1, bool forClipboard) const
{
    if (t0 > t1)
        THROW_INCONSISTENCY_EXCEPTION;
    auto result = EmptyCopy(ChannelCount(), mpFactory);
    for (const auto& clip : mClips) {
        if (clip->IsEmpty())
            continue;
        if (clip->CoversEntirePlayRegion(t0, t1)) {
            auto copy = std::make_shared<WaveClip>(*clip, mpFactory, !forClipboard, false);
            if (forClipboard)
                copy->SetId(WaveClip::NewId());
            result->InsertClip(result->mClips, copy, false, false, false);
            copy->ShiftBy(-t0);
        } else if (clip->CountSamples(t0, t1) > 0) {
            auto copy = std::make_shared<WaveClip>(*clip, mpFactory, !forClipboard, t0, t1);
            if (forClipboard)
                copy->SetId(WaveClip::NewId());
            copy->SetName(clip->GetName());
            copy->ShiftBy(-t0);
            if (copy->GetPlayStartTime() < 0)
                copy->SetPlayStartTime(0);
            result->InsertClip(result->mClips, copy, false, false, false);
        }
    }
    // A clipboard copy spans the whole selection, also when it ends in empty space
    if (forClipboard && (t1 - t0) > result->GetEndTime() + 1.0 / result->GetRate()) {
        const auto endTime = result->GetEndTime();
        auto placeholder = result->CreateClip(0);
        placeholder->SetIsPlaceholder(true);
        placeholder->InsertSilence(0, (t1 - t0) - endTime);
        placeholder->ShiftBy(endTime);
        result->InsertClip(placeholder, true, false);
    }
    return result;
}

Track::Holder WaveTrack::Clone(bool backup) const
{
    auto result = EmptyCopy(ChannelCount(), mpFactory);
    if (backup) {
        result->mLegacyRate = mLegacyRate;
        result->mLegacyFormat = mLegacyFormat;
    }
    for (const auto& clip : mClips) {
        auto copy = std::make_shared<WaveClip>(*clip, mpFactory, true, false);
        if (!backup)
            copy->SetId(WaveClip::NewId());
        result->InsertClip(result->mClips, copy, false, backup, false);
    }
    return result;
}

Track::Holder WaveTrack::Cut(double t0, double t1)
{
    return Cut(t0, t1, true);
}

WaveTrack::Holder WaveTrack::Cut(double t0, double t1, bool moveClips)
{
    if (t0 > t1)
        THROW_INCONSISTENCY_EXCEPTION;
    auto result = std::static_pointer_cast<WaveTrack>(Copy(t0, t1, true));
    Clear(t0, t1, moveClips);
    return result;
}

void WaveTrack::Clear(double t0, double t1)
{
    Clear(t0, t1, true);
}

void WaveTrack::Clear(double t0, double t1, bool moveClips)
{
    HandleClear(t0, t1, false, false, moveClips, false);
}

void WaveTrack::SplitDelete(double t0, double t1)
{
    HandleClear(t0, t1, false, true, false, false);
}

Track::Holder WaveTrack::SplitCut(double t0, double t1)
{
    if (t0 > t1)
        THROW_INCONSISTENCY_EXCEPTION;
    auto result = Copy(t0, t1, true);
    SplitDelete(t0, t1);
    return result;
}

void WaveTrack::ClearAndAddCutLine(double t0, double t1)
{
    HandleClear(t0, t1, true, false, false, false);
}

void WaveTrack::HandleClear(double t0, double t1, bool addCutLines, bool split, bool moveClips, bool clearByTrimming)
{
    if (t1 < t0) {
        wxFAIL_MSG("t1 >= t0");
        THROW_INCONSISTENCY_EXCEPTION;
    }
    t0 = SnapToSample(t0);
    t1 = SnapToSample(t1);

    if (addCutLines
        && std::any_of(mClips.begin(), mClips.end(), [=](const auto& clip) { return clip->PartlyWithinPlayRegion(t0, t1); }))
        addCutLines = false;

    WaveClipHolders clipsToDelete, clipsToAdd;
    for (const auto& clip : mClips) {
        if (clip->CoversEntirePlayRegion(t0, t1)) {
            clipsToDelete.push_back(clip);
            continue;
        }
        if (!clip->IntersectsPlayRegion(t0, t1))
            continue;
        clipsToDelete.push_back(clip);
        const double start = clip->GetPlayStartTime();
        const double end = clip->GetPlayEndTime();
        if (addCutLines) {
            auto copy = CopyClip(*clip, true);
            copy->ClearAndAddCutLine(t0, t1);
            clipsToAdd.push_back(copy);
        } else if (split || clearByTrimming) {
            if (clip->BeforePlayRegion(t0)) {
                auto copy = CopyClip(*clip, true);
                copy->TrimLeft(t1 - start);
                if (!split)
                    copy->ShiftBy(t0 - t1);
                clipsToAdd.push_back(copy);
            } else if (clip->AfterOrAtPlayRegion(t1)) {
                auto copy = CopyClip(*clip, true);
                copy->TrimRight(end - t0);
                clipsToAdd.push_back(copy);
            } else {
                auto left = CopyClip(*clip, true);
                left->TrimRight(end - t0);
                clipsToAdd.push_back(left);
                auto right = CopyClip(*clip, true);
                right->TrimLeft(t1 - start);
                if (!split)
                    right->ShiftBy(t0 - t1);
                clipsToAdd.push_back(right);
            }
        } else {
            auto copy = CopyClip(*clip, true);
            copy->Clear(t0, t1);
            clipsToAdd.push_back(copy);
        }
    }

    // Every copy exists: from here on nothing throws
    for (const auto& clip : clipsToDelete)
        RemoveClip(clip);
    if (!split && moveClips)
        for (const auto& clip : mClips)
            if (clip->AtOrBeforePlayRegion(t1))
                clip->ShiftBy(-(t1 - t0));
    for (const auto& clip : clipsToAdd)
        InsertClip(clip, false, false);
}

void WaveTrack::Trim(double t0, double t1)
{
    if (t0 >= t1)
        return;
    bool inside0 = false, inside1 = false;
    for (const auto& clip : mClips) {
        if (clip->StrictlyWithinPlayRegion(t1)) {
            clip->SetTrimRight(clip->GetTrimRight() + clip->GetPlayEndTime() - t1);
            inside1 = true;
        }
        if (clip->StrictlyWithinPlayRegion(t0)) {
            clip->SetTrimLeft(clip->GetTrimLeft() + t0 - clip->GetPlayStartTime());
            inside0 = true;
        }
    }
    if (!inside1 && GetEndTime() > t1)
        Clear(t1, GetEndTime(), false);
    if (!inside0 && t0 > GetStartTime())
        SplitDelete(GetStartTime(), t0);
}

std::pair<WaveClipHolder, WaveClipHolder> WaveTrack::SplitAt(double t)
{
    for (size_t i = 0; i < mClips.size(); ++i) {
        // A holder of our own: inserting the copy may move the list's storage
        const auto clip = mClips[i];
        if (!clip->StrictlyWithinPlayRegion(t))
            continue;
        t = SnapToSample(t);
        auto copy = CopyClip(*clip, true);
        clip->TrimRightTo(t);
        copy->TrimLeftTo(t);
        InsertClip(copy, false, false);
        return { clip, copy };
    }
    return {};
}

void WaveTrack::Split(double t0, double t1)
{
    SplitAt(t0);
    if (t0 != t1)
        SplitAt(t1);
}

void WaveTrack::InsertSilence(double t, double len)
{
    if (len == 0)
        return;
    // A NaN or infinite length would poison every later time of the track
    if (len < 0 || !std::isfinite(len) || !std::isfinite(t))
        THROW_INCONSISTENCY_EXCEPTION;
    if (mClips.empty()) {
        auto clip = CreateClip(0);
        clip->InsertSilence(0, len);
        clip->SetPlayStartTime(t);
        InsertClip(clip, true, false);
        return;
    }
    for (const auto& clip : mClips)
        if (clip->StrictlyWithinPlayRegion(t)) {
            clip->InsertSilence(t, len);
            break;
        }
    for (const auto& clip : mClips)
        if (clip->BeforePlayRegion(t))
            clip->ShiftBy(len);
}

// ---------------------------------------------------------------------------------------------
// Pasting

Track::Holder WaveTrack::MakePasteTarget(MarigoldProject& project, TrackList& list) const
{
    auto target = EmptyCopy(ChannelCount(), WaveTrackFactory::Get(project).GetSampleBlockFactory());
    list.Add(target);
    target->Paste(0.0, *this, false);
    return target;
}

void WaveTrack::Paste(double t0, const Track& src)
{
    if (const auto other = dynamic_cast<const WaveTrack*>(&src))
        Paste(t0, *other, true);
}

void WaveTrack::Paste(double t0, const WaveTrack& src, bool moveClips)
{
    PasteWaveTrack(t0, src, false, moveClips);
}

void WaveTrack::PasteWaveTrack(double t0, const WaveTrack& src, bool merge, bool moveClips)
{
    const auto& tempo = GetProjectTempo(*this);
    // A group that was never given a tempo (outside a project) pastes the source as it is
    const auto other
        = tempo ? src.DuplicateWithOtherTempo(*tempo) : std::static_pointer_cast<WaveTrack>(src.Clone(true));
    PasteWaveTrackAtSameTempo(t0, *other, merge, moveClips);
}

void WaveTrack::PasteWaveTrackAtSameTempo(double t0, const WaveTrack& other, bool merge, bool moveClips)
{
    const double startTime = other.GetStartTime();
    const double insertDuration = other.GetEndTime();
    if (other.mClips.empty())
        return;
    t0 = SnapToSample(t0);
    const auto clipAtT0 = GetClipAtTime(t0);
    const auto first = other.GetLeftmostClip();
    const auto last = other.GetRightmostClip();
    const bool pitchAndSpeedMatch
        = !clipAtT0 || (clipAtT0->HasEqualPitchAndSpeed(*first) && clipAtT0->HasEqualPitchAndSpeed(*last));
    const bool singleClipMode = other.mClips.size() == 1 && pitchAndSpeedMatch && merge
        && std::abs(startTime) < LongSamplesToTime(1) * 0.5;
    const double rate = GetRate();
    if (insertDuration != 0 && insertDuration < 1.0 / rate)
        return;

    bool insertNew = false;
    if (moveClips) {
        if (!singleClipMode)
            SplitAt(t0);
        for (const auto& clip : mClips)
            if (clip->GetPlayStartTime() > t0 - 1.0 / rate)
                clip->ShiftBy(insertDuration);
    } else if (!merge) {
        SplitAt(t0);
        insertNew = true;
    }

    if (!insertNew && singleClipMode && merge) {
        for (const auto& clip : mClips) {
            const bool target = moveClips ? clip->StrictlyWithinPlayRegion(t0) : clip->WithinPlayRegion(t0);
            if (target) {
                clip->Paste(t0, *other.mClips.front());
                return;
            }
        }
    }

    for (const auto& clip : other.mClips) {
        if (clip->GetIsPlaceholder())
            continue;
        const auto name = clip->GetName().empty() ? MakeNewClipName() : clip->GetName();
        auto copy = CreateClip(clip->GetPlayStartTime() + t0 - clip->GetTrimLeft(), name, clip.get(), true);
        copy->Resample(static_cast<int>(rate));
        InsertClip(copy, false, false);
    }
}

// ---------------------------------------------------------------------------------------------
// Reading samples and envelope values

bool WaveTrack::ReadSamples(size_t iChannel, size_t nBuffers, const samplePtr buffers[], sampleFormat format,
    sampleCount start, size_t len, bool backwards, fillFormat fill, bool mayThrow, sampleCount* pNumWithinClips) const
{
    for (size_t i = 0; i < nBuffers; ++i)
        if (!ReadOneChannel(iChannel + i, buffers[i], format, start, len, backwards, fill, mayThrow, pNumWithinClips))
            return false;
    return true;
}

bool WaveTrack::ReadOneChannel(size_t iChannel, samplePtr buffer, sampleFormat format, sampleCount start, size_t len,
    bool backwards, fillFormat fill, bool mayThrow, sampleCount* pNumWithinClips) const
{
    if (iChannel >= ChannelCount())
        return false;
    const sampleCount s = backwards ? start - sampleCount(len) : start;
    const sampleCount sEnd = s + sampleCount(len);

    const bool covered = std::any_of(mClips.begin(), mClips.end(),
        [&](const auto& clip) { return clip->GetPlayStartSample() <= s && clip->GetPlayEndSample() >= sEnd; });
    if (!covered) {
        if (fill == fillZero)
            ClearSamples(buffer, format, 0, len);
        else if (fill == fillTwo) {
            // The value 2.0 is only defined for floats: a buffer of another format would be
            // overrun, so such a read is refused with the buffer untouched
            if (format != floatSample) {
                wxFAIL_MSG("format == floatSample");
                return false;
            }
            std::fill_n(reinterpret_cast<float*>(buffer), len, 2.0f);
        } else
            wxFAIL_MSG("Invalid fill format");
    }

    bool result = true;
    sampleCount numWithinClips = 0;
    for (const auto& clip : mClips) {
        const auto clipStart = clip->GetPlayStartSample();
        const auto clipEnd = clip->GetPlayEndSample();
        if (!(clipStart < sEnd && clipEnd > s))
            continue;
        if (clip->HasPitchOrSpeed())
            return false;
        auto count = std::min(sEnd - clipStart, clip->GetVisibleSampleCount());
        auto inBuffer = clipStart - s;
        sampleCount inClip = 0;
        if (inBuffer < 0) {
            inClip = -inBuffer;
            count += inBuffer;
            inBuffer = 0;
        }
        if (clip->GetSamples(iChannel, buffer + inBuffer.as_long_long() * SAMPLE_SIZE(format), format, inClip,
                static_cast<size_t>(count.as_long_long()), mayThrow))
            numWithinClips += count;
        else
            result = false;
    }
    if (pNumWithinClips)
        *pNumWithinClips = numWithinClips;
    if (result && backwards)
        ReverseSamples(buffer, format, 0, static_cast<int>(len));
    return result;
}

void WaveTrack::GetEnvelopeValues(double* buffer, size_t bufferLen, double t0, bool backwards) const
{
    const double rate = GetRate();
    const double tstep = 1.0 / rate;
    if (backwards)
        t0 -= bufferLen / rate;
    std::fill_n(buffer, bufferLen, 1.0);
    const double endTime = t0 + bufferLen * tstep;
    for (const auto& clip : mClips) {
        const double start = clip->GetPlayStartTime();
        const double end = clip->GetPlayEndTime();
        if (!(start < endTime && end > t0))
            continue;
        auto rbuf = buffer;
        auto rlen = bufferLen;
        auto rt0 = t0;
        if (rt0 < start) {
            const auto skip = static_cast<size_t>(std::floor((start - rt0) * rate + 0.5));
            if (skip > rlen) {
                wxFAIL_MSG("snDiff <= rlen");
                continue;
            }
            rbuf += skip;
            rlen -= skip;
            rt0 = start;
        }
        if (rt0 + rlen * tstep > end) {
            const auto clipLen = (clip->GetPlayEndSample() - clip->GetPlayStartSample()).as_long_long();
            // A clip shorter than one sample gives no values; the others still do, and a
            // backward read is still reversed
            if (clipLen <= 0)
                continue;
            rlen = std::min<size_t>(rlen, static_cast<size_t>(clipLen));
            rlen = std::min<size_t>(rlen, static_cast<size_t>(std::floor(0.5 + (end - rt0) / tstep)));
        }
        clip->GetEnvelope().GetValues(rbuf, static_cast<int>(rlen), rt0, tstep);
    }
    if (backwards)
        std::reverse(buffer, buffer + bufferLen);
}

sampleCount WaveTrack::GetVisibleSampleCount() const
{
    sampleCount result = 0;
    for (const auto& clip : mClips)
        result += clip->GetVisibleSampleCount();
    return result;
}

// ---------------------------------------------------------------------------------------------
// Writing samples of a channel

bool WaveChannel::SetSamples(
    constSamplePtr buffer, sampleFormat format, sampleCount start, size_t len, sampleFormat effectiveFormat)
{
    const auto iChannel = static_cast<size_t>(GetChannelIndex());
    const auto end = start + sampleCount(len);
    struct Write
    {
        WaveClip* clip;
        sampleCount offset, skip, count;
    };
    std::vector<Write> writes;
    for (const auto& clip : mOwner.mClips) {
        const auto s = clip->GetPlayStartSample();
        const auto e = clip->GetPlayEndSample();
        if (!(start < e && s < end))
            continue;
        // Checked for every clip before any is written, so a refusal changes nothing
        if (clip->HasPitchOrSpeed())
            return false;
        auto count = std::min(end - s, clip->GetVisibleSampleCount());
        auto offset = s - start;
        sampleCount skip = 0;
        if (offset < 0) {
            count += offset;
            skip = -offset;
            offset = 0;
        }
        writes.push_back({ clip.get(), offset, skip, count });
    }
    for (const auto& w : writes)
        w.clip->SetSamples(iChannel, buffer + w.offset.as_long_long() * SAMPLE_SIZE(format), format, w.skip,
            static_cast<size_t>(w.count.as_long_long()), effectiveFormat);
    return true;
}

bool WaveTrack::SetFloats(const float* const* buffers, sampleCount start, size_t len, sampleFormat effectiveFormat)
{
    bool result = true;
    for (size_t i = 0; i < ChannelCount(); ++i)
        result = GetChannel(i)->SetSamples(
                     reinterpret_cast<constSamplePtr>(buffers[i]), floatSample, start, len, effectiveFormat)
            && result;
    return result;
}

void WaveTrack::RepairChannels()
{
    for (const auto& clip : mClips)
        clip->PadChannelsToEqualLength();
}

std::vector<SampleView> WaveChannel::GetSampleView(double t0, double t1, bool mayThrow) const
{
    std::vector<std::shared_ptr<WaveClipChannel>> intersecting;
    for (const auto& channel : Intervals())
        if (channel->GetClip().IntersectsPlayRegion(t0, t1))
            intersecting.push_back(channel);
    std::vector<SampleView> result;
    if (intersecting.empty()) {
        result.emplace_back(static_cast<size_t>((TimeToLongSamples(t1) - TimeToLongSamples(t0)).as_long_long()));
        return result;
    }
    std::sort(intersecting.begin(), intersecting.end(),
        [](const auto& a, const auto& b) { return a->GetClip().GetPlayStartTime() < b->GetClip().GetPlayStartTime(); });
    result.reserve(2 * intersecting.size() + 1);
    for (const auto& channel : intersecting) {
        const auto& clip = channel->GetClip();
        const double s = clip.GetPlayStartTime();
        if (t0 < s) {
            result.emplace_back(static_cast<size_t>(TimeToLongSamples(s - t0).as_long_long()));
            t0 = s;
        }
        const double a = t0 - s;
        const double b = std::min(t1, clip.GetPlayEndTime()) - s;
        if (b > a) {
            result.push_back(channel->GetSampleViewForTimes(a, b, mayThrow));
            t0 += b - a;
        }
        if (t0 == t1)
            break;
    }
    if (t0 < t1)
        result.emplace_back(static_cast<size_t>((TimeToLongSamples(t1) - TimeToLongSamples(t0)).as_long_long()));
    return result;
}
