// The wave track's clip list, settings, clip creation and appending.

#include "WaveTrack.h"

#include "Envelope.h"
#include "MarigoldProject.h"
#include "ProjectRate.h"
#include "ProjectTempo.h"
#include "TranslatableString.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

wxString ClipNameFromTemplate(const wxString& name, int counter)
{
    return TranslatableString("wave-track", "%1.%2", "clip name template")
        .AddWxStringArg(name)
        .AddIntArg(counter)
        .TranslatedWxString();
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Clip list lookup and names

WaveClipHolder WaveTrack::GetClip(size_t index)
{
    return index < mClips.size() ? mClips[index] : nullptr;
}

WaveClipConstHolder WaveTrack::GetClip(size_t index) const
{
    return index < mClips.size() ? mClips[index] : nullptr;
}

size_t WaveTrack::GetClipIndex(const WaveClip* clip) const
{
    const auto it
        = std::find_if(mClips.begin(), mClips.end(), [clip](const WaveClipHolder& p) { return p.get() == clip; });
    return static_cast<size_t>(it - mClips.begin());
}

WaveClipHolder WaveTrack::GetClipAtTime(double t) const
{
    for (const auto& clip : mClips)
        if (clip->WithinPlayRegion(t))
            return clip;
    return nullptr;
}

bool WaveTrack::SplitsAnyClipAt(double t) const
{
    return std::any_of(mClips.begin(), mClips.end(), [t](const auto& clip) { return clip->StrictlyWithinPlayRegion(t); });
}

bool WaveTrack::IsEmpty(double t0, double t1) const
{
    if (t0 > t1)
        return true;
    return std::none_of(
        mClips.begin(), mClips.end(), [=](const auto& clip) { return clip->IntersectsPlayRegion(t0, t1); });
}

bool WaveTrack::HasClipNamed(const wxString& name) const
{
    return std::any_of(mClips.begin(), mClips.end(), [&](const auto& clip) { return clip->GetName() == name; });
}

WaveClipHolders WaveTrack::SortedClipArray() const
{
    auto clips = mClips;
    std::sort(clips.begin(), clips.end(),
        [](const auto& a, const auto& b) { return a->GetPlayStartTime() < b->GetPlayStartTime(); });
    return clips;
}

WaveClipHolder WaveTrack::GetAdjacentClip(const WaveClip& clip, PlaybackDirection direction) const
{
    const auto start = clip.GetPlayStartTime();
    WaveClipHolder best;
    if (direction == PlaybackDirection::forward) {
        double bestTime = std::numeric_limits<double>::max();
        for (const auto& other : mClips) {
            const auto t = other->GetPlayStartTime();
            if (t > start && t < bestTime)
                best = other, bestTime = t;
        }
    } else if (direction == PlaybackDirection::backward) {
        double bestTime = std::numeric_limits<double>::lowest();
        for (const auto& other : mClips) {
            const auto t = other->GetPlayStartTime();
            if (t < start && t > bestTime)
                best = other, bestTime = t;
        }
    }
    return best;
}

void WaveTrack::RemoveClip(const WaveClipHolder& clip)
{
    const auto it = std::find(mClips.begin(), mClips.end(), clip);
    if (it != mClips.end())
        mClips.erase(it);
}

void WaveTrack::RemoveClip(size_t index)
{
    if (index < mClips.size())
        mClips.erase(mClips.begin() + static_cast<std::ptrdiff_t>(index));
}

void WaveTrack::ReplaceClip(const WaveClipHolder& oldClip, const WaveClipHolder& newClip)
{
    const auto name = oldClip->GetName();
    RemoveClip(oldClip);
    InsertClip(newClip, false, false);
    if (newClip)
        newClip->SetName(name);
}

wxString WaveTrack::MakeNewClipName() const
{
    for (int n = 1;; ++n) {
        auto candidate = ClipNameFromTemplate(GetName(), n);
        if (!HasClipNamed(candidate))
            return candidate;
    }
}

wxString WaveTrack::MakeClipCopyName(const wxString& originalName) const
{
    auto candidate = originalName;
    for (int n = 1; HasClipNamed(candidate); ++n)
        candidate = ClipNameFromTemplate(originalName, n);
    return candidate;
}

// ---------------------------------------------------------------------------------------------
// Rate, format, gain, pan and position

double WaveTrack::GetRate() const
{
    return WaveTrackData::Get(*this).rate;
}

void WaveTrack::DoSetRate(double rate)
{
    // Callers pass at least 1; anything beyond an int is held at the limit instead of wrapping
    constexpr double maxRate = std::numeric_limits<int>::max();
    WaveTrackData::Get(*this).rate = std::isnan(rate) ? 1 : static_cast<int>(std::clamp(rate, 1.0, maxRate));
}

void WaveTrack::SetRate(double rate)
{
    const double newRate = rate > 1 ? rate : 1.0;
    DoSetRate(newRate);
    const int intRate = WaveTrackData::Get(*this).rate;
    for (const auto& clip : mClips)
        clip->SetRate(intRate);
}

void WaveTrack::Resample(int rate, const ProgressCallback& progress)
{
    for (const auto& clip : mClips)
        clip->Resample(rate, progress);
    DoSetRate(rate);
}

sampleFormat WaveTrack::GetSampleFormat() const
{
    return WaveTrackData::Get(*this).format;
}

void WaveTrack::ConvertToSampleFormat(sampleFormat format, const ProgressCallback& progress)
{
    for (const auto& clip : mClips)
        clip->ConvertToSampleFormat(format, progress);
    WaveTrackData::Get(*this).format = format;
}

sampleFormat WaveTrack::GetWidestFormat() const
{
    auto result = int16Sample;
    for (const auto& clip : mClips)
        result = std::max(result, clip->GetSampleFormats().Effective());
    return result;
}

bool WaveTrack::HasTrivialGainEnvelope() const
{
    return std::all_of(mClips.begin(), mClips.end(), [](const auto& clip) {
        const auto& envelope = clip->GetEnvelope();
        return envelope.GetDefaultValue() == 1.0 && envelope.GetNumberOfPoints() == 0;
    });
}

float WaveTrack::GetGain() const
{
    return WaveTrackData::Get(*this).gain;
}

void WaveTrack::DoSetGain(float gain)
{
    WaveTrackData::Get(*this).gain = gain;
}

void WaveTrack::SetGain(float gain)
{
    // A NaN never equals, so it is always stored and told
    if (!(GetGain() == gain)) {
        DoSetGain(gain);
        NotifyChanged(true);
    }
}

float WaveTrack::GetPan() const
{
    return WaveTrackData::Get(*this).pan;
}

void WaveTrack::DoSetPan(float pan)
{
    WaveTrackData::Get(*this).pan = pan;
}

void WaveTrack::SetPan(float pan)
{
    if (pan > 1.0f)
        pan = 1.0f;
    else if (pan < -1.0f)
        pan = -1.0f;
    if (!(GetPan() == pan)) {
        DoSetPan(pan);
        NotifyChanged(true);
    }
}

float WaveTrack::GetChannelGain(int channel) const
{
    const auto& data = WaveTrackData::Get(*this);
    const float pan = data.pan;
    const float left = pan > 0 ? 1 - pan : 1;
    const float right = pan < 0 ? 1 + pan : 1;
    return data.gain * ((channel % 2 == 0) ? left : right);
}

double WaveTrack::GetOrigin() const
{
    return WaveTrackData::Get(*this).origin;
}

void WaveTrack::MoveTo(double t)
{
    const double delta = t - GetStartTime();
    for (const auto& clip : mClips)
        clip->ShiftBy(delta);
    WaveTrackData::Get(*this).origin = t;
}

void WaveTrack::ShiftBy(double t0, double delta)
{
    for (const auto& clip : mClips)
        if (clip->GetPlayStartTime() >= t0)
            clip->ShiftBy(delta);
    auto& origin = WaveTrackData::Get(*this).origin;
    if (origin >= t0)
        origin += t0 >= 0 ? delta : delta + t0;
}

double WaveTrack::ProjectNyquistFrequency(const MarigoldProject& project)
{
    double rate = std::numeric_limits<double>::lowest();
    for (const auto track : TrackList::Get(project).Any<const WaveTrack>())
        rate = std::max(rate, track->GetRate());
    return std::max(ProjectRate::Get(project).GetRate(), rate) / 2.0;
}

double WaveTrack::GetStartTime() const
{
    return ChannelGroup::GetStartTime();
}

double WaveTrack::GetEndTime() const
{
    return ChannelGroup::GetEndTime();
}

// ---------------------------------------------------------------------------------------------
// Creating clips, appending and flushing

WaveClipHolder WaveTrack::DoCreateClip(double offset, const wxString& name) const
{
    auto clip = std::make_shared<WaveClip>(
        ChannelCount(), mpFactory, GetSampleFormat(), static_cast<int>(WaveTrackData::Get(*this).rate));
    clip->SetId(WaveClip::NewId());
    clip->SetName(name);
    clip->SetSequenceStartTime(offset);
    if (const auto& tempo = GetProjectTempo(*this))
        clip->OnProjectTempoChange(std::nullopt, *tempo);
    return clip;
}

WaveClipHolder WaveTrack::CreateClip(double offset, const wxString& name, const WaveClip* toCopy, bool copyCutlines)
{
    if (!toCopy)
        return DoCreateClip(offset, name);
    auto clip = std::make_shared<WaveClip>(*toCopy, mpFactory, copyCutlines, false);
    clip->SetId(WaveClip::NewId());
    clip->SetName(name);
    clip->SetSequenceStartTime(offset);
    return clip;
}

WaveClipHolder WaveTrack::CopyClip(const WaveClip& toCopy, bool copyCutlines)
{
    return CreateClip(toCopy.GetSequenceStartTime(), toCopy.GetName(), &toCopy, copyCutlines);
}

WaveClipHolder WaveTrack::NewestOrNewClip()
{
    if (!mClips.empty())
        return mClips.back();
    auto clip = CreateClip(GetOrigin(), MakeNewClipName());
    InsertClip(clip, true, true);
    return clip;
}

WaveClipHolder WaveTrack::RightmostOrNewClip()
{
    if (mClips.empty()) {
        auto clip = CreateClip(GetOrigin());
        InsertClip(clip, true, true);
        return clip;
    }
    auto best = mClips.front();
    for (const auto& clip : mClips)
        if (clip->GetPlayStartTime() > best->GetPlayStartTime())
            best = clip;
    return best;
}

WaveClipHolder WaveTrack::GetLeftmostClip() const
{
    WaveClipHolder best;
    for (const auto& clip : mClips)
        if (!best || clip->GetPlayStartTime() < best->GetPlayStartTime())
            best = clip;
    return best;
}

WaveClipHolder WaveTrack::GetRightmostClip() const
{
    WaveClipHolder best;
    for (const auto& clip : mClips)
        if (!best || clip->GetPlayEndTime() > best->GetPlayEndTime())
            best = clip;
    return best;
}

bool WaveTrack::Append(size_t iChannel, constSamplePtr buffer, sampleFormat format, size_t len, unsigned int stride,
    sampleFormat effectiveFormat)
{
    constSamplePtr buffers[] = { buffer };
    return RightmostOrNewClip()->AppendToChannels(iChannel, 1, buffers, format, len, stride, effectiveFormat);
}

void WaveTrack::Flush()
{
    if (mClips.empty())
        return;
    GetRightmostClip()->Flush();
}

size_t WaveTrack::GetIdealBlockSize()
{
    return NewestOrNewClip()->GetSequence(0)->GetMaxBlockSize();
}

size_t WaveTrack::GetMaxBlockSize() const
{
    size_t result = 0;
    for (const auto& clip : mClips)
        result = std::max(result, clip->GetMaxBlockSize());
    if (result == 0) {
        const auto format = GetSampleFormat();
        result = Sequence(mpFactory, SampleFormats { format, format }).GetMaxBlockSize();
    }
    wxASSERT_MSG(result > 0, "maxblocksize > 0");
    return result;
}

size_t WaveTrack::GetBestBlockSize(sampleCount s) const
{
    for (const auto& clip : mClips) {
        const auto start = clip->GetPlayStartSample();
        const auto end = clip->GetPlayEndSample();
        if (s >= start && s < end)
            return clip->GetSequence(0)->GetBestBlockSize(s - clip->GetSequenceStartSample());
    }
    return GetMaxBlockSize();
}
