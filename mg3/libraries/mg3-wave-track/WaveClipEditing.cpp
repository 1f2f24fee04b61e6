// Reading and writing samples, appending, clearing, cut lines, pasting, silence, trims,
// resampling and format conversion of a WaveClip.
#include "WaveClip.h"

#include "Envelope.h"
#include "InconsistencyException.h"
#include "MarigoldException.h"
#include "Resample.h"

#include <wx/debug.h>

#include <algorithm>
#include <cmath>

WaveClip::ClearSequenceFinisher::ClearSequenceFinisher(ClearSequenceFinisher&& other) noexcept
    : pClip(std::exchange(other.pClip, nullptr))
    , t0(other.t0)
    , t1(other.t1)
    , clip_t0(other.clip_t0)
    , clip_t1(other.clip_t1)
    , committed(other.committed)
{ }

WaveClip::ClearSequenceFinisher& WaveClip::ClearSequenceFinisher::operator=(ClearSequenceFinisher&& other) noexcept
{
    if (this != &other) {
        pClip = std::exchange(other.pClip, nullptr);
        t0 = other.t0;
        t1 = other.t1;
        clip_t0 = other.clip_t0;
        clip_t1 = other.clip_t1;
        committed = other.committed;
    }
    return *this;
}

WaveClip::ClearSequenceFinisher::~ClearSequenceFinisher() noexcept
{
    if (!pClip || !committed)
        return;
    pClip->RemoveAffectedCutLines(pClip->mCutLines, t0, t1, clip_t0 - clip_t1);
    pClip->GetEnvelope().CollapseRegion(t0, t1, 1.0 / pClip->GetRate());
}

void WaveClip::RemoveAffectedCutLines(WaveClipHolders& cutLines, double t0, double t1, double shift) const
{
    for (auto it = cutLines.begin(); it != cutLines.end();) {
        WaveClip& clip = **it;
        const double cutlinePosition = mSequenceOffset + clip.GetSequenceStartTime();
        if (cutlinePosition >= t0 && cutlinePosition <= t1)
            it = cutLines.erase(it);
        else {
            if (cutlinePosition >= t1)
                clip.ShiftBy(shift);
            ++it;
        }
    }
}

bool WaveClip::GetSamples(
    size_t ii, samplePtr buffer, sampleFormat format, sampleCount start, size_t len, bool mayThrow) const
{
    return mSequences[ii]->ReadRange(buffer, format, start + TimeToSamples(mTrimLeft), len, mayThrow);
}

bool WaveClip::GetSamplesAllChannels(
    samplePtr const* buffers, sampleFormat format, sampleCount start, size_t len, bool mayThrow) const
{
    for (size_t ii = 0; ii < ChannelCount(); ++ii)
        if (!GetSamples(ii, buffers[ii], format, start, len, mayThrow))
            return false;
    return true;
}

bool WaveClip::GetFloatAtTime(size_t ii, double t, float& value, bool mayThrow) const
{
    if (!WithinPlayRegion(GetPlayStartTime() + t))
        return false;
    const auto start = TimeToSamples(t);
    return GetSamples(ii, reinterpret_cast<samplePtr>(&value), floatSample, start, 1, mayThrow);
}

SampleView WaveClip::GetSampleViewForTimes(size_t ii, double t0, double t1, bool mayThrow) const
{
    const auto start = TimeToSamples(std::max(0., t0));
    const auto length = (std::min(GetNumSamples(), std::max(sampleCount(0), TimeToSamples(t1))) - start);
    return GetSampleView(ii, start, size_t(std::max<long long>(0, length.as_long_long())), mayThrow);
}

std::pair<float, float> WaveClip::GetMinMax(size_t ii, double t0, double t1, bool mayThrow) const
{
    t0 = std::max(t0, GetPlayStartTime());
    t1 = std::min(t1, GetPlayEndTime());
    if (t0 > t1) {
        if (mayThrow)
            THROW_INCONSISTENCY_EXCEPTION;
        return { 0.f, 0.f };
    }
    if (t0 == t1)
        return { 0.f, 0.f };
    const auto s0 = TimeToSequenceSamples(t0);
    const auto s1 = TimeToSequenceSamples(t1);
    return mSequences[ii]->GetMinMax(s0, s1 - s0, mayThrow);
}

float WaveClip::GetRMS(size_t ii, double t0, double t1, bool mayThrow) const
{
    if (t0 > t1) {
        if (mayThrow)
            THROW_INCONSISTENCY_EXCEPTION;
        return 0.f;
    }
    if (t0 == t1)
        return 0.f;
    const auto s0 = TimeToSequenceSamples(t0);
    const auto s1 = TimeToSequenceSamples(t1);
    return mSequences[ii]->GetRMS(s0, s1 - s0, mayThrow);
}

void WaveClip::SetSamples(size_t ii, constSamplePtr buffer, sampleFormat format, sampleCount start, size_t len,
    sampleFormat effectiveFormat)
{
    ConsistencyGuard guard(*this);
    ++mVersion;
    mSequences[ii]->SetSamples(buffer, format, start + TimeToSamples(mTrimLeft), sampleCount(len), effectiveFormat);
    MarkChanged();
}

void WaveClip::SetFloatsFromTime(
    size_t ii, const float* buffer, size_t numFloats, sampleFormat effectiveFormat, double t)
{
    const auto s0 = TimeToSamples(t);
    const auto first = std::max(s0, sampleCount(0));
    const auto last = std::min(s0 + sampleCount(numFloats), GetVisibleSampleCount());
    if (first >= last)
        return;
    const auto offset = (first - s0).as_size_t();
    SetSamples(ii, reinterpret_cast<constSamplePtr>(buffer + offset), floatSample, first,
        (last - first).as_size_t(), effectiveFormat);
}

void WaveClip::SetSilence(sampleCount offset, sampleCount length)
{
    ConsistencyGuard guard(*this);
    Transaction transaction(*this);
    const auto start = offset + TimeToSamples(mTrimLeft);
    for (const auto& sequence : mSequences)
        sequence->SetSilence(start, length);
    transaction.Commit();
    MarkChanged();
}

bool WaveClip::Append(constSamplePtr const* buffers, sampleFormat format, size_t len, unsigned int stride,
    sampleFormat effectiveFormat)
{
    ConsistencyGuard guard(*this);
    Transaction transaction(*this);
    bool appended = false;
    for (size_t ii = 0; ii < ChannelCount(); ++ii)
        appended = mSequences[ii]->Append(buffers[ii], format, len, stride, effectiveFormat) || appended;
    transaction.Commit();
    UpdateEnvelopeTrackLen();
    MarkChanged();
    return appended;
}

bool WaveClip::AppendToChannels(size_t iChannel, size_t nChannels, constSamplePtr const* buffers,
    sampleFormat format, size_t len, unsigned int stride, sampleFormat effectiveFormat)
{
    bool appended = false;
    for (size_t ii = 0; ii < nChannels && iChannel + ii < ChannelCount(); ++ii)
        appended = mSequences[iChannel + ii]->Append(buffers[ii], format, len, stride, effectiveFormat) || appended;
    UpdateEnvelopeTrackLen();
    MarkChanged();
    return appended;
}

SampleBlockPtr WaveClip::AppendNewBlock(constSamplePtr buffer, sampleFormat format, size_t len, size_t ii)
{
    return mSequences[ii]->AppendNewBlock(buffer, format, len);
}

void WaveClip::AppendSharedBlock(const SampleBlockPtr& pBlock)
{
    mSequences[0]->AppendSharedBlock(pBlock);
}

void WaveClip::Flush()
{
    if (GetMaxAppendBufferLen() == 0)
        return;
    Transaction transaction(*this);
    for (const auto& sequence : mSequences)
        sequence->Flush();
    transaction.Commit();
    UpdateEnvelopeTrackLen();
    MarkChanged();
}

WaveClip::ClearSequenceFinisher WaveClip::ClearSequence(double t0, double t1)
{
    ConsistencyGuard guard(*this);
    const double clip_t0 = std::max(t0, GetSequenceStartTime());
    const double clip_t1 = std::min(t1, GetSequenceEndTime());
    const auto s0 = TimeToSequenceSamples(clip_t0);
    const auto s1 = TimeToSequenceSamples(clip_t1);
    if (s0 == s1)
        return {};
    for (const auto& sequence : mSequences)
        sequence->Delete(s0, s1 - s0);
    return { this, t0, t1, clip_t0, clip_t1 };
}

void WaveClip::Clear(double t0, double t1)
{
    const double st0 = GetPlayStartTime();
    const double offset = t0 - st0;
    double shift = 0;
    {
        // Made before the trims change, so that a failed clear puts them back too
        Transaction transaction(*this);
        if (t0 <= st0) {
            shift = mTrimLeft + offset;
            SetTrimLeft(0);
            t0 = GetSequenceStartTime();
        }
        if (t1 >= GetPlayEndTime()) {
            t1 = GetSequenceEndTime();
            SetTrimRight(0);
        }
        auto finisher = ClearSequence(t0, t1);
        finisher.Commit();
        transaction.Commit();
        MarkChanged();
    }
    if (shift != 0)
        ShiftBy(shift);
}

void WaveClip::ClearLeft(double t)
{
    if (t > GetPlayStartTime() && t < GetPlayEndTime()) {
        Transaction transaction(*this);
        ClearSequence(GetSequenceStartTime(), t).Commit();
        transaction.Commit();
        SetTrimLeft(0);
        SetSequenceStartTime(t);
        MarkChanged();
    }
}

void WaveClip::ClearRight(double t)
{
    if (t > GetPlayStartTime() && t < GetPlayEndTime()) {
        Transaction transaction(*this);
        ClearSequence(t, GetSequenceEndTime()).Commit();
        transaction.Commit();
        SetTrimRight(0);
        MarkChanged();
    }
}

void WaveClip::ClearAndAddCutLine(double t0, double t1)
{
    if (t0 > GetPlayEndTime() || t1 < GetPlayStartTime() || CountSamples(t0, t1) == 0)
        return;
    ConsistencyGuard guard(*this);
    Transaction transaction(*this);
    const double clip_t0 = std::max(GetPlayStartTime(), t0);
    const double clip_t1 = std::min(GetPlayEndTime(), t1);

    auto newClip = std::make_shared<WaveClip>(*this, GetFactory(), true, clip_t0, clip_t1);
    if (t1 < GetPlayEndTime()) {
        newClip->ClearSequence(t1, newClip->GetSequenceEndTime()).Commit();
        newClip->SetTrimRight(0);
    }
    if (t0 > GetPlayStartTime()) {
        newClip->ClearSequence(newClip->GetSequenceStartTime(), t0).Commit();
        newClip->SetTrimLeft(0);
    }
    newClip->SetSequenceStartTime(clip_t0 - mSequenceOffset);

    const auto s0 = TimeToSequenceSamples(t0);
    const auto s1 = TimeToSequenceSamples(t1);
    if (s0 != s1)
        for (const auto& sequence : mSequences)
            sequence->Delete(s0, s1 - s0);

    // The existing cut lines move or go only once the samples are gone, so that a failed delete
    // leaves them where they were
    RemoveAffectedCutLines(mCutLines, t0, t1, clip_t0 - clip_t1);
    mEnvelope->CollapseRegion(t0, t1, 1.0 / mRate);
    transaction.Commit();
    MarkChanged();
    AddCutLine(std::move(newClip));
}

void WaveClip::AddCutLine(WaveClipHolder pClip)
{
    mCutLines.push_back(std::move(pClip));
}

bool WaveClip::FindCutLine(double cutLinePosition, double* cutlineStart, double* cutlineEnd) const
{
    for (const auto& cutline : mCutLines) {
        const double start = mSequenceOffset + cutline->GetSequenceStartTime();
        if (std::abs(start - cutLinePosition) < 0.0001) {
            if (cutlineStart)
                *cutlineStart = start;
            if (cutlineEnd)
                *cutlineEnd = start + cutline->SamplesToTime(cutline->GetVisibleSampleCount());
            return true;
        }
    }
    return false;
}

bool WaveClip::RemoveCutLine(double cutLinePosition)
{
    for (auto it = mCutLines.begin(); it != mCutLines.end(); ++it) {
        const double start = mSequenceOffset + (*it)->GetSequenceStartTime();
        if (std::abs(start - cutLinePosition) < 0.0001) {
            mCutLines.erase(it);
            return true;
        }
    }
    return false;
}

void WaveClip::ExpandCutLine(double cutLinePosition)
{
    auto end = mCutLines.end();
    auto it = std::find_if(mCutLines.begin(), end, [&](const WaveClipHolder& cutline) {
        return std::abs(mSequenceOffset + cutline->GetSequenceStartTime() - cutLinePosition) < 0.0001;
    });
    if (it == end)
        return;
    // Keep the cut line alive and listed until its audio is back: a refused paste loses nothing
    auto cutline = *it;
    const double oldOffset = cutline->GetEnvelope().GetOffset();
    cutline->GetEnvelope().SetOffset(0);
    bool pasted = false;
    try {
        pasted = Paste(mSequenceOffset + cutline->GetSequenceStartTime(), *cutline);
    } catch (...) {
        cutline->GetEnvelope().SetOffset(oldOffset);
        throw;
    }
    if (!pasted) {
        cutline->GetEnvelope().SetOffset(oldOffset);
        return;
    }
    // The paste shifted later cut lines but this one is found by identity
    it = std::find(mCutLines.begin(), mCutLines.end(), cutline);
    if (it != mCutLines.end())
        mCutLines.erase(it);
}

void WaveClip::OffsetCutLines(double t0, double len)
{
    for (const auto& cutLine : mCutLines)
        if (mSequenceOffset + cutLine->GetSequenceStartTime() >= t0)
            cutLine->ShiftBy(len);
}

bool WaveClip::Paste(double t0, const WaveClip& o)
{
    const WaveClip* pOther = &o;
    WaveClipHolder repaired;
    if (!o.CheckStrongInvariants()) {
        repaired = std::make_shared<WaveClip>(o, o.GetFactory(), true, false);
        repaired->PadChannelsToEqualLength();
        pOther = repaired.get();
    }
    const WaveClip& other = *pOther;
    if (other.ChannelCount() != ChannelCount())
        return false;

    if (GetTotalSamples() == 0) {
        mPitchAndSpeedPreset = other.mPitchAndSpeedPreset;
        mCentShift = other.mCentShift;
        mClipStretchRatio = other.mClipStretchRatio;
        mRawAudioTempo = other.mRawAudioTempo;
        mClipTempo = other.mClipTempo;
        mProjectTempo = other.mProjectTempo;
        if (!mClipTempo && mStretchToMatchProjectTempo != other.mStretchToMatchProjectTempo)
            mClipTempo = other.mStretchToMatchProjectTempo ? other.mProjectTempo : other.mRawAudioTempo;
    } else if (!HasEqualPitchAndSpeed(other))
        return false;

    ConsistencyGuard guard(*this);
    Transaction transaction(*this);
    const bool clipNeedsResampling = other.mRate != mRate;
    const bool clipNeedsNewFormat = other.GetSampleFormats().Stored() != GetSampleFormats().Stored();

    WaveClipHolder newClip;
    t0 = std::clamp(t0, GetPlayStartTime(), GetPlayEndTime());
    double offsetShift = 0;
    ClearSequenceFinisher finisher;
    sampleCount insertionSample;
    if (t0 == GetPlayStartTime()) {
        offsetShift = mTrimLeft - other.mTrimLeft;
        finisher = ClearSequence(GetSequenceStartTime(), t0);
        SetTrimLeft(other.mTrimLeft);
        newClip = std::make_shared<WaveClip>(other, GetFactory(), true, false);
        newClip->ClearSequence(newClip->GetPlayEndTime(), newClip->GetSequenceEndTime()).Commit();
        insertionSample = 0;
    } else if (t0 == GetPlayEndTime()) {
        finisher = ClearSequence(t0, GetSequenceEndTime());
        SetTrimRight(other.mTrimRight);
        newClip = std::make_shared<WaveClip>(other, GetFactory(), true, false);
        newClip->ClearSequence(newClip->GetSequenceStartTime(), newClip->GetPlayStartTime()).Commit();
        insertionSample = TimeToSequenceSamples(t0);
    } else {
        newClip = std::make_shared<WaveClip>(other, GetFactory(), true, false);
        newClip->ClearSequence(newClip->GetPlayEndTime(), newClip->GetSequenceEndTime()).Commit();
        newClip->ClearSequence(newClip->GetSequenceStartTime(), newClip->GetPlayStartTime()).Commit();
        newClip->SetTrimLeft(0);
        newClip->SetTrimRight(0);
        insertionSample = TimeToSequenceSamples(t0);
    }
    if (clipNeedsResampling || clipNeedsNewFormat) {
        auto copy = std::make_shared<WaveClip>(*newClip, GetFactory(), true, false);
        if (clipNeedsResampling)
            copy->Resample(mRate);
        if (clipNeedsNewFormat)
            copy->ConvertToSampleFormat(GetSampleFormats().Stored());
        newClip = std::move(copy);
    }

    WaveClipHolders newCutlines;
    for (const auto& cutline : newClip->mCutLines) {
        auto cutlineCopy = std::make_shared<WaveClip>(*cutline, GetFactory(), true, false);
        cutlineCopy->ShiftBy(t0 - GetSequenceStartTime());
        newCutlines.push_back(std::move(cutlineCopy));
    }

    for (size_t ii = 0; ii < ChannelCount(); ++ii)
        mSequences[ii]->Paste(insertionSample, newClip->GetSequence(ii));

    finisher.Commit();
    transaction.Commit();
    MarkChanged();

    const auto sampleTime = 1.0 / GetRate();
    SetSequenceStartTime(GetSequenceStartTime() + offsetShift);
    mEnvelope->Paste(
        GetSequenceStartTime() + GetStretchRatio() * insertionSample.as_double() / mRate, &newClip->GetEnvelope(),
        sampleTime);
    OffsetCutLines(t0, newClip->GetPlayEndTime() - newClip->GetPlayStartTime());
    for (auto& holder : newCutlines)
        mCutLines.push_back(std::move(holder));
    return true;
}

void WaveClip::InsertSilence(double t, double len, double* pEnvelopeValue)
{
    ConsistencyGuard guard(*this);
    Transaction transaction(*this);
    ClearSequenceFinisher finisher;
    if (t == GetPlayStartTime() && t > GetSequenceStartTime())
        finisher = ClearSequence(GetSequenceStartTime(), t);
    else if (t == GetPlayEndTime() && t < GetSequenceEndTime()) {
        finisher = ClearSequence(t, GetSequenceEndTime());
        SetTrimRight(0);
    }
    const auto s0 = TimeToSequenceSamples(t);
    const auto slen = TimeToSamples(len);
    for (const auto& sequence : mSequences)
        sequence->InsertSilence(s0, slen);
    finisher.Commit();
    transaction.Commit();
    OffsetCutLines(t, len);

    const auto sampleTime = 1.0 / GetRate();
    auto& envelope = GetEnvelope();
    if (pEnvelopeValue) {
        envelope.CapAtEnd(sampleTime);
        const auto newLen = envelope.GetTrackLen() + len;
        envelope.SetTrackLen(newLen, sampleTime);
        envelope.InsertOrReplace(newLen, *pEnvelopeValue);
    } else
        envelope.InsertSpace(t, len);
    MarkChanged();
}

void WaveClip::AppendSilence(double len, double envelopeValue)
{
    InsertSilence(GetPlayEndTime(), len, &envelopeValue);
}

bool WaveClip::SetTrimLeft(double trim)
{
    const auto newValue = std::max(0.0, trim);
    const bool changed = mTrimLeft != newValue;
    mTrimLeft = newValue;
    return changed;
}

bool WaveClip::SetTrimRight(double trim)
{
    const auto newValue = std::max(0.0, trim);
    const bool changed = mTrimRight != newValue;
    mTrimRight = newValue;
    return changed;
}

void WaveClip::TrimLeft(double deltaTime)
{
    SetTrimLeft(mTrimLeft + deltaTime);
}

void WaveClip::TrimRight(double deltaTime)
{
    SetTrimRight(mTrimRight + deltaTime);
}

void WaveClip::TrimLeftTo(double to)
{
    mTrimLeft = std::clamp(to, SnapToRate(mSequenceOffset), GetPlayEndTime()) - mSequenceOffset;
}

void WaveClip::TrimRightTo(double to)
{
    const auto endTime = SnapToRate(GetSequenceEndTime());
    mTrimRight = endTime - std::clamp(to, GetPlayStartTime(), endTime);
}

void WaveClip::TrimQuarternotesFromRight(double quarters)
{
    if (!mRawAudioTempo)
        return;
    const auto secondsPerQuarter = 60 / *mRawAudioTempo;
    const auto quantizedTrim = std::ceil(GetStretchRatio() * secondsPerQuarter * quarters * mRate) / mRate;
    TrimRight(quantizedTrim);
}

std::vector<std::unique_ptr<Sequence>> WaveClip::GetEmptySequenceCopies() const
{
    std::vector<std::unique_ptr<Sequence>> result;
    for (const auto& sequence : mSequences)
        result.push_back(std::make_unique<Sequence>(sequence->GetFactory(), sequence->GetSampleFormats()));
    return result;
}

void WaveClip::Resample(int rate, const ProgressCallback& progress)
{
    if (rate == mRate)
        return;
    const double factor = double(rate) / double(mRate);
    constexpr size_t bufsize = 65536;
    std::vector<float> inBuffer(bufsize), outBuffer(bufsize);
    const auto total = GetNumSamples();
    auto newSequences = GetEmptySequenceCopies();
    std::vector<std::unique_ptr<::Resample>> resamplers;
    for (size_t ii = 0; ii < ChannelCount(); ++ii)
        resamplers.push_back(std::make_unique<::Resample>(true, factor, factor));

    bool error = false;
    sampleCount pos = 0;
    size_t outGenerated = 0;
    do {
        const size_t inLen = std::min<sampleCount>(sampleCount(bufsize), total - pos).as_size_t();
        const bool isLast = pos + sampleCount(inLen) == total;
        std::pair<size_t, size_t> first { 0, 0 };
        for (size_t ii = 0; ii < ChannelCount(); ++ii) {
            if (inLen > 0
                && !mSequences[ii]->ReadRange(
                    reinterpret_cast<samplePtr>(inBuffer.data()), floatSample, pos, inLen, true)) {
                error = true;
                break;
            }
            const auto processed
                = resamplers[ii]->Process(factor, inBuffer.data(), inLen, isLast, outBuffer.data(), bufsize);
            if (ii == 0)
                first = processed;
            else if (processed != first) {
                error = true;
                break;
            }
            if (processed.second > 0)
                newSequences[ii]->Append(reinterpret_cast<constSamplePtr>(outBuffer.data()), floatSample,
                    processed.second, 1, floatSample);
        }
        if (error)
            break;
        outGenerated = first.second;
        pos += first.first;
        if (progress)
            progress(sampleCount(first.first));
    } while (outGenerated > 0 || pos < total);

    if (error)
        throw SimpleMessageBoxException(ExceptionKind::Internal, TranslatableString("wave-track", "Resampling failed."),
            TranslatableString("wave-track", "Warning"), wxT("Error:_Resampling"));

    mSequences.clear();
    for (auto& sequence : newSequences)
        mSequences.push_back(std::shared_ptr<Sequence>(std::move(sequence)));
    mRate = rate;
    Flush();
    ForEachListener([](WaveClipListener& listener) { listener.Invalidate(); });
    MarkChanged();
}

void WaveClip::ConvertToSampleFormat(sampleFormat format, const ProgressCallback& progress)
{
    Transaction transaction(*this);
    bool first = true;
    bool changed = false;
    for (const auto& sequence : mSequences) {
        const bool bChanged = sequence->ConvertToSampleFormat(format, progress);
        if (first)
            changed = bChanged;
        first = false;
    }
    if (changed)
        MarkChanged();
    transaction.Commit();
}
