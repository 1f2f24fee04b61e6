#include "WaveClip.h"

#include "Envelope.h"
#include "InconsistencyException.h"
#include "WaveClipChannel.h"

#include <wx/debug.h>

#include <algorithm>
#include <atomic>
#include <cmath>

namespace {
std::atomic<long long> sLastClipId { 0 };

std::unique_ptr<Envelope> NewGainEnvelope()
{
    return std::make_unique<Envelope>(true, 1e-7, 4.0, 1.0);
}

// a is definitely less than b: values within a relative 1e-9 count as equal
bool IsDefinitelyLess(double a, double b)
{
    return a <= b && std::abs(a - b) * 1e9 > std::min(std::abs(a), std::abs(b));
}
} // namespace

std::vector<const WaveClip::Attachments::RegisteredFactory*>& WaveClip::ListenerKeys()
{
    static std::vector<const Attachments::RegisteredFactory*> keys;
    return keys;
}

WaveClipListener::~WaveClipListener() = default;

void WaveClipListener::WriteXMLAttributes(XMLWriter&) const { }

bool WaveClipListener::HandleXMLAttribute(const std::string_view&, const XMLAttributeValueView&)
{
    return false;
}

void WaveClipListener::MakeStereo(WaveClipListener&&, bool) { }

void WaveClipListener::SwapChannels() { }

void WaveClipListener::Erase(size_t) { }

WaveClip::ListenerRegistration::ListenerRegistration(Attachments::DataFactory factory)
    : mKey(std::move(factory))
{
    ListenerKeys().push_back(&mKey);
}

WaveClip::ListenerRegistration::~ListenerRegistration()
{
    auto& keys = ListenerKeys();
    keys.erase(std::remove(keys.begin(), keys.end(), &mKey), keys.end());
}

void WaveClip::ForEachListener(const std::function<void(WaveClipListener&)>& visit)
{
    for (const auto* key : ListenerKeys())
        if (auto* listener = Attachments::Find(*key))
            visit(*listener);
}

long long WaveClip::NewId()
{
    return ++sLastClipId;
}

WaveClip::WaveClip(size_t width, const SampleBlockFactoryPtr& factory, sampleFormat format, int rate)
    : mId(NewId())
    , mRate(rate)
    , mEnvelope(NewGainEnvelope())
{
    mSequences.reserve(width);
    for (size_t i = 0; i < width; ++i)
        mSequences.push_back(std::make_shared<Sequence>(factory, SampleFormats(std::min(int16Sample, format), format)));
    wxASSERT(CheckInvariants());
}

WaveClip::WaveClip(const WaveClip& orig, const SampleBlockFactoryPtr& factory, bool copyCutlines, bool emptyCopy)
    : ClipInterface()
    , WideChannelGroupInterval()
    , XMLTagHandler()
    , WaveClipListeners(orig)
    , mId(orig.mId)
    , mVersion(orig.mVersion + 1)
    , mSequenceOffset(orig.mSequenceOffset)
    , mTrimLeft(orig.mTrimLeft)
    , mTrimRight(orig.mTrimRight)
    , mPitchAndSpeedPreset(orig.mPitchAndSpeedPreset)
    , mCentShift(orig.mCentShift)
    , mClipStretchRatio(orig.mClipStretchRatio)
    , mRawAudioTempo(orig.mRawAudioTempo)
    , mClipTempo(orig.mClipTempo)
    , mProjectTempo(orig.mProjectTempo)
    , mStretchToMatchProjectTempo(orig.mStretchToMatchProjectTempo)
    , mRate(orig.mRate)
    , mEnvelope(std::make_unique<Envelope>(*orig.mEnvelope))
    , mIsPlaceholder(orig.mIsPlaceholder)
    , mName(orig.mName)
    , mGroupId(copyCutlines ? orig.mGroupId : -1)
    , mColorIndex(orig.mColorIndex)
    , mIsSelected(orig.mIsSelected)
{
    if (!emptyCopy)
        for (const auto& sequence : orig.mSequences)
            mSequences.push_back(std::make_shared<Sequence>(*sequence, factory));
    for (const auto& cutLine : orig.mCutLines)
        mCutLines.push_back(std::make_shared<WaveClip>(*cutLine, factory, true, emptyCopy));
    wxASSERT(emptyCopy || CheckInvariants());
}

WaveClip::WaveClip(const WaveClip& orig, const SampleBlockFactoryPtr& factory, bool copyCutlines, double t0, double t1)
    : ClipInterface()
    , WideChannelGroupInterval()
    , XMLTagHandler()
    , WaveClipListeners(orig)
    , mId(orig.mId)
    , mVersion(orig.mVersion + 1)
    , mSequenceOffset(orig.mSequenceOffset)
    , mTrimLeft(orig.mTrimLeft)
    , mTrimRight(orig.mTrimRight)
    , mCentShift(orig.mCentShift)
    , mClipStretchRatio(orig.mClipStretchRatio)
    , mRawAudioTempo(orig.mRawAudioTempo)
    , mClipTempo(orig.mClipTempo)
    , mProjectTempo(orig.mProjectTempo)
    , mStretchToMatchProjectTempo(orig.mStretchToMatchProjectTempo)
    , mRate(orig.mRate)
    , mEnvelope(std::make_unique<Envelope>(*orig.mEnvelope))
    , mIsPlaceholder(orig.mIsPlaceholder)
    , mGroupId(copyCutlines ? orig.mGroupId : -1)
    , mColorIndex(orig.mColorIndex)
    , mIsSelected(orig.mIsSelected)
{
    if (t0 > orig.GetPlayStartTime())
        mTrimLeft = orig.SamplesToTime(orig.TimeToSamples(t0 - orig.GetSequenceStartTime()));
    if (t1 < orig.GetPlayEndTime())
        mTrimRight = orig.SamplesToTime(orig.TimeToSamples(orig.GetSequenceEndTime() - t1));
    for (const auto& sequence : orig.mSequences)
        mSequences.push_back(std::make_shared<Sequence>(*sequence, factory));
    for (const auto& cutLine : orig.mCutLines)
        mCutLines.push_back(std::make_shared<WaveClip>(*cutLine, factory, true, false));
    wxASSERT(CheckInvariants());
}

WaveClip::~WaveClip()
{
    PublisherOf<WaveClipDtorCalled>().Publish({});
}

bool WaveClip::SetCentShift(int cents)
{
    if (cents < -1200 || cents > 1200)
        return false;
    mCentShift = cents;
    PublisherOf<CentShiftChange>().Publish({ cents });
    return true;
}

Observer::Subscription WaveClip::SubscribeToCentShiftChange(std::function<void(int)> cb) const
{
    auto& publisher = const_cast<WaveClip&>(*this).PublisherOf<CentShiftChange>();
    return publisher.Subscribe([cb = std::move(cb)](const CentShiftChange& message) { cb(message.newValue); });
}

void WaveClip::SetPitchAndSpeedPreset(PitchAndSpeedPreset preset)
{
    mPitchAndSpeedPreset = preset;
    PublisherOf<PitchAndSpeedPresetChange>().Publish({ preset });
}

Observer::Subscription WaveClip::SubscribeToPitchAndSpeedPresetChange(
    std::function<void(PitchAndSpeedPreset)> cb) const
{
    auto& publisher = const_cast<WaveClip&>(*this).PublisherOf<PitchAndSpeedPresetChange>();
    return publisher.Subscribe(
        [cb = std::move(cb)](const PitchAndSpeedPresetChange& message) { cb(message.newValue); });
}

double WaveClip::GetStretchRatio() const
{
    std::optional<double> referenceTempo;
    if (mClipTempo)
        referenceTempo = mClipTempo;
    else if (!mStretchToMatchProjectTempo)
        return mClipStretchRatio;
    else
        referenceTempo = mProjectTempo;
    if (mRawAudioTempo && referenceTempo)
        return mClipStretchRatio * (*mRawAudioTempo / *referenceTempo);
    return mClipStretchRatio;
}

void WaveClip::SetStretchToMatchProjectTempo(bool value)
{
    if (value == mStretchToMatchProjectTempo)
        return;
    // The effective ratio stays as it was: the tempo it was computed against is kept
    if (!mClipTempo)
        mClipTempo = value ? mRawAudioTempo : mProjectTempo;
    mStretchToMatchProjectTempo = value;
}

void WaveClip::OnProjectTempoChange(const std::optional<double>& oldTempo, double newTempo)
{
    mProjectTempo = newTempo;
    if (!mRawAudioTempo)
        mRawAudioTempo = oldTempo ? *oldTempo : newTempo;
    if (oldTempo) {
        const double ratioChange = *oldTempo / newTempo;
        if (!mStretchToMatchProjectTempo) {
            mSequenceOffset = (mSequenceOffset + mTrimLeft) * ratioChange - mTrimLeft;
            mEnvelope->SetOffset(mSequenceOffset);
            return;
        }
        mSequenceOffset *= ratioChange;
        mTrimLeft *= ratioChange;
        mTrimRight *= ratioChange;
        mEnvelope->SetOffset(mSequenceOffset);
        mEnvelope->RescaleTimesBy(ratioChange);
        StretchCutLines(ratioChange);
    }
    if (mStretchToMatchProjectTempo)
        mClipTempo = newTempo;
    PublisherOf<StretchRatioChange>().Publish({ GetStretchRatio() });
}

void WaveClip::StretchCutLines(double ratioChange)
{
    for (const auto& cutLine : mCutLines) {
        cutLine->mSequenceOffset *= ratioChange;
        cutLine->mTrimLeft *= ratioChange;
        cutLine->mTrimRight *= ratioChange;
        cutLine->mClipStretchRatio *= ratioChange;
        cutLine->mEnvelope->RescaleTimesBy(ratioChange);
    }
}

void WaveClip::StretchBy(double ratio)
{
    const double pst = GetPlayStartTime();
    mTrimLeft *= ratio;
    mSequenceOffset = pst - mTrimLeft;
    mTrimRight *= ratio;
    mClipStretchRatio *= ratio;
    mEnvelope->SetOffset(mSequenceOffset);
    mEnvelope->RescaleTimesBy(ratio);
    StretchCutLines(ratio);
    PublisherOf<StretchRatioChange>().Publish({ GetStretchRatio() });
}

void WaveClip::StretchRightTo(double to)
{
    const double pst = GetPlayStartTime();
    if (to <= pst)
        return;
    StretchBy((to - pst) / (GetPlayEndTime() - pst));
}

void WaveClip::StretchLeftTo(double to)
{
    const double pet = GetPlayEndTime();
    if (to >= pet)
        return;
    const double ratio = (pet - to) / (pet - GetPlayStartTime());
    mSequenceOffset = pet - (pet - mSequenceOffset) * ratio;
    mTrimLeft *= ratio;
    mTrimRight *= ratio;
    mClipStretchRatio *= ratio;
    mEnvelope->SetOffset(mSequenceOffset);
    mEnvelope->RescaleTimesBy(ratio);
    StretchCutLines(ratio);
    PublisherOf<StretchRatioChange>().Publish({ GetStretchRatio() });
}

bool WaveClip::StretchRatioEquals(double value) const
{
    return std::abs((GetStretchRatio() + 1 - value) - 1) < 1e-6;
}

bool WaveClip::HasPitchOrSpeed() const
{
    return !StretchRatioEquals(1.0) || mCentShift != 0;
}

bool WaveClip::HasEqualPitchAndSpeed(const WaveClip& other) const
{
    return StretchRatioEquals(other.GetStretchRatio()) && mCentShift == other.mCentShift;
}

sampleCount WaveClip::TimeToSamples(double time) const
{
    return sampleCount(std::floor(time * mRate / GetStretchRatio() + 0.5));
}

double WaveClip::SamplesToTime(sampleCount s) const
{
    return s.as_double() * GetStretchRatio() / mRate;
}

double WaveClip::SnapToRate(double t) const
{
    return std::round(t * mRate) / mRate;
}

sampleCount WaveClip::GetNumSamples() const
{
    sampleCount result = 0;
    for (const auto& sequence : mSequences)
        result = std::max(result, sequence->GetNumSamples());
    return result;
}

size_t WaveClip::GetAppendBufferLen(size_t ii) const
{
    return mSequences[ii]->GetAppendBufferLen();
}

constSamplePtr WaveClip::GetAppendBuffer(size_t ii) const
{
    return mSequences[ii]->GetAppendBuffer();
}

size_t WaveClip::GetMaxAppendBufferLen() const
{
    size_t result = 0;
    for (const auto& sequence : mSequences)
        result = std::max(result, sequence->GetAppendBufferLen());
    return result;
}

const BlockArray* WaveClip::GetSequenceBlockArray(size_t ii) const
{
    return &mSequences[ii]->GetBlockArray();
}

void WaveClip::SetEnvelope(std::unique_ptr<Envelope> p)
{
    mEnvelope = std::move(p);
}

const SampleBlockFactoryPtr& WaveClip::GetFactory() const
{
    return mSequences[0]->GetFactory();
}

SampleFormats WaveClip::GetSampleFormats() const
{
    return mSequences[0]->GetSampleFormats();
}

size_t WaveClip::GetBestBlockSize(sampleCount t) const
{
    return mSequences[0]->GetBestBlockSize(t);
}

size_t WaveClip::GetMaxBlockSize() const
{
    size_t result = 0;
    for (const auto& sequence : mSequences)
        result = std::max(result, sequence->GetMaxBlockSize());
    return result;
}

size_t WaveClip::CountBlocks() const
{
    size_t result = 0;
    for (const auto& sequence : mSequences)
        result += sequence->GetBlockArray().size();
    return result;
}

void WaveClip::SetSequenceStartTime(double startTime)
{
    mSequenceOffset = startTime;
    mEnvelope->SetOffset(startTime);
}

double WaveClip::GetSequenceEndTime() const
{
    return mSequenceOffset + GetStretchRatio() * GetNumSamples().as_double() / mRate;
}

sampleCount WaveClip::GetSequenceStartSample() const
{
    return TimeToSamples(mSequenceOffset);
}

double WaveClip::GetPlayStartTime() const
{
    return SnapToRate(mSequenceOffset + mTrimLeft);
}

double WaveClip::GetPlayEndTime() const
{
    const auto numSamples = GetNumSamples() + GetMaxAppendBufferLen();
    return SnapToRate(GetStretchRatio() * numSamples.as_double() / mRate + mSequenceOffset - mTrimRight);
}

double WaveClip::GetPlayEndTimeExcludingAppendBuffer() const
{
    return SnapToRate((mSequenceOffset - mTrimRight) + GetStretchRatio() * GetNumSamples().as_double() / mRate);
}

void WaveClip::SetPlayStartTime(double time)
{
    SetSequenceStartTime(time - mTrimLeft);
}

void WaveClip::ShiftBy(double delta) noexcept
{
    SetSequenceStartTime(mSequenceOffset + delta);
    MarkChanged();
}

sampleCount WaveClip::GetVisibleSampleCount() const
{
    return GetNumSamples() - TimeToSamples(mTrimRight) - TimeToSamples(mTrimLeft);
}

sampleCount WaveClip::GetPlayStartSample() const
{
    return sampleCount(GetPlayStartTime() * mRate + 0.5);
}

sampleCount WaveClip::GetPlayEndSample() const
{
    return sampleCount(GetPlayEndTime() * mRate + 0.5);
}

bool WaveClip::IsEmpty() const
{
    return std::floor(GetPlayDuration() * mRate + 0.5) < 2.0;
}

sampleCount WaveClip::TimeToSequenceSamples(double t) const
{
    if (t < GetSequenceStartTime())
        return 0;
    if (t > GetSequenceEndTime())
        return GetNumSamples();
    return TimeToSamples(t - GetSequenceStartTime());
}

sampleCount WaveClip::CountSamples(double t0, double t1) const
{
    if (t0 < t1) {
        t0 = std::max(t0, GetPlayStartTime());
        t1 = std::min(t1, GetPlayEndTime());
        const auto s0 = TimeToSamples(t0 - GetPlayStartTime());
        const auto s1 = TimeToSamples(t1 - GetPlayStartTime());
        return s1 - s0;
    }
    return 0;
}

bool WaveClip::TouchesNextClip(const WaveClip& next) const
{
    return std::abs(next.GetPlayStartTime() * next.GetRate()
               - (GetPlayStartTime() * mRate + GetStretchRatio() * GetVisibleSampleCount().as_double()))
        < 0.5;
}

void WaveClip::SetRate(int rate)
{
    const auto trimLeftSamples = TimeToSamples(mTrimLeft);
    const auto trimRightSamples = TimeToSamples(mTrimRight);
    const int oldRate = mRate;
    mRate = rate;
    mTrimLeft = SamplesToTime(trimLeftSamples);
    mTrimRight = SamplesToTime(trimRightSamples);
    mEnvelope->RescaleTimes(GetStretchRatio() * GetNumSamples().as_double() / mRate);
    MarkChanged();
    SetSequenceStartTime(double(oldRate) / rate * mSequenceOffset);
}

void WaveClip::UpdateEnvelopeTrackLen()
{
    const double len = GetStretchRatio() * GetNumSamples().as_double() / mRate;
    if (len != mEnvelope->GetTrackLen())
        mEnvelope->SetTrackLen(len, 1.0 / mRate);
}

void WaveClip::MarkChanged() noexcept
{
    ForEachListener([](WaveClipListener& listener) { listener.MarkChanged(); });
}

void WaveClip::KeepOnClose()
{
    for (const auto& sequence : mSequences)
        sequence->KeepOnClose();
    for (const auto& cutLine : mCutLines)
        cutLine->KeepOnClose();
}

bool WaveClip::WithinPlayRegion(double t) const
{
    return GetPlayStartTime() <= t && t < GetPlayEndTime();
}

bool WaveClip::StrictlyWithinPlayRegion(double t) const
{
    return GetPlayStartTime() < t && t < GetPlayEndTime();
}

bool WaveClip::BeforePlayRegion(double t) const
{
    return t < GetPlayStartTime();
}

bool WaveClip::AtOrBeforePlayRegion(double t) const
{
    return t <= GetPlayStartTime();
}

bool WaveClip::AfterOrAtPlayRegion(double t) const
{
    return t >= GetPlayEndTime();
}

bool WaveClip::EntirelyWithinPlayRegion(double t0, double t1) const
{
    return t0 >= GetPlayStartTime() && t1 <= GetPlayEndTime();
}

bool WaveClip::PartlyWithinPlayRegion(double t0, double t1) const
{
    return WithinPlayRegion(t0) != WithinPlayRegion(t1);
}

bool WaveClip::CoversEntirePlayRegion(double t0, double t1) const
{
    return t0 <= GetPlayStartTime() && t1 >= GetPlayEndTime();
}

bool WaveClip::IntersectsPlayRegion(double t0, double t1) const
{
    return IsDefinitelyLess(t0, GetPlayEndTime()) && IsDefinitelyLess(GetPlayStartTime(), t1);
}

SampleView WaveClip::GetSampleView(size_t ii, sampleCount start, size_t length, bool mayThrow) const
{
    return mSequences[ii]->GetSampleView(start + TimeToSamples(mTrimLeft), length, mayThrow);
}

std::shared_ptr<ChannelInterval> WaveClip::ChannelAt(size_t index) const
{
    return GetChannel(index);
}

std::shared_ptr<WaveClipChannel> WaveClip::GetChannel(size_t index) const
{
    if (index >= ChannelCount())
        return {};
    return std::make_shared<WaveClipChannel>(const_cast<WaveClip&>(*this), index);
}

WaveClipChannel::~WaveClipChannel() = default;

bool WaveClip::CheckInvariants() const
{
    if (mSequences.empty() || !mSequences[0])
        return false;
    const auto& first = *mSequences[0];
    for (const auto& sequence : mSequences)
        if (!sequence || sequence->GetSampleFormats() != first.GetSampleFormats()
            || sequence->GetFactory() != first.GetFactory())
            return false;
    for (const auto& cutLine : mCutLines) {
        if (!cutLine || cutLine->ChannelCount() != ChannelCount())
            return false;
        if (!cutLine->CheckStrongInvariants()) {
            cutLine->RepairIfInconsistent();
            return false;
        }
    }
    return true;
}

bool WaveClip::CheckStrongInvariants() const
{
    if (!CheckInvariants())
        return false;
    const auto count = mSequences[0]->GetNumSamples();
    for (const auto& sequence : mSequences)
        if (sequence->GetNumSamples() != count)
            return false;
    return true;
}

bool WaveClip::RepairIfInconsistent()
{
    const bool result = CheckStrongInvariants();
    if (!result)
        PadChannelsToEqualLength();
    return result;
}

void WaveClip::PadChannelsToEqualLength()
{
    if (mSequences.size() < 2)
        return;
    Transaction transaction(*this);
    const auto numSamples = GetNumSamples();
    for (const auto& sequence : mSequences)
        if (sequence && sequence->GetNumSamples() < numSamples)
            sequence->InsertSilence(sequence->GetNumSamples(), numSamples - sequence->GetNumSamples());
    transaction.Commit();
}

WaveClip::Transaction::Transaction(WaveClip& clip)
    : clip(clip)
    , mTrimLeft(clip.mTrimLeft)
    , mTrimRight(clip.mTrimRight)
{
    sequences.reserve(clip.mSequences.size());
    for (const auto& sequence : clip.mSequences) {
        sequences.push_back(std::make_shared<Sequence>(*sequence, sequence->GetFactory()));
        // Samples still waiting to become blocks are part of what a failed edit must give back
        sequences.back()->CopyAppendBuffer(*sequence);
    }
}

WaveClip::Transaction::~Transaction()
{
    if (committed)
        return;
    clip.mSequences.swap(sequences);
    clip.mTrimLeft = mTrimLeft;
    clip.mTrimRight = mTrimRight;
}
