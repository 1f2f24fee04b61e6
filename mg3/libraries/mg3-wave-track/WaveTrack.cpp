#include "WaveTrack.h"

#include "ChannelAttachments.h"
#include "Envelope.h"
#include "InconsistencyException.h"
#include "MarigoldProject.h"
#include "Prefs.h"
#include "ProjectRate.h"
#include "ProjectRateSettings.h"
#include "ProjectTempo.h"
#include "RealtimeEffectList.h"
#include "TranslatableString.h"
#include "WaveTrackUtilities.h"
#include "WaveClipChannel.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

const ChannelGroup::Attachments::RegisteredFactory waveTrackDataFactory { [](ChannelGroup&) {
    return std::make_unique<WaveTrackData>();
} };

const MarigoldProject::AttachedObjects::RegisteredFactory waveTrackFactoryKey { [](MarigoldProject& project) {
    return std::make_shared<WaveTrackFactory>(ProjectRate::Get(project), SampleBlockFactory::Make(project));
} };

using OnWaveTrackProjectTempoChange = OnProjectTempoChange::Override<WaveTrack>;

} // namespace

template<>
template<>
auto OnWaveTrackProjectTempoChange::Implementation() -> Function
{
    return [](ChannelGroup& group, const std::optional<double>& oldTempo, double newTempo) {
        auto& track = static_cast<WaveTrack&>(group);
        for (const auto& clip : track.GetClips())
            clip->OnProjectTempoChange(oldTempo, newTempo);
        // Stretched clips may now reach into their neighbours
        if (!(oldTempo && *oldTempo == newTempo))
            WaveTrackUtilities::TrimOverlappingClips(track);
    };
}
static OnWaveTrackProjectTempoChange registerWaveTrackTempoChange;

// ---------------------------------------------------------------------------------------------
// WaveTrackData

std::unique_ptr<ClientData::Cloneable<>> WaveTrackData::Clone() const
{
    return std::make_unique<WaveTrackData>(*this);
}

WaveTrackData& WaveTrackData::Get(ChannelGroup& group)
{
    return group.Attachments::Get<WaveTrackData>(waveTrackDataFactory);
}

const WaveTrackData& WaveTrackData::Get(const ChannelGroup& group)
{
    return Get(const_cast<ChannelGroup&>(group));
}

// ---------------------------------------------------------------------------------------------
// WaveChannel

WaveChannel::WaveChannel(WaveTrack& owner)
    : mOwner(owner)
{ }

WaveChannel::~WaveChannel() = default;

ChannelGroup& WaveChannel::OwningGroup()
{
    return mOwner;
}

AudioGraph::ChannelType WaveChannel::GetChannelType() const
{
    if (mOwner.ChannelCount() == 1)
        return AudioGraph::MonoChannel;
    return GetChannelIndex() == 0 ? AudioGraph::LeftChannel : AudioGraph::RightChannel;
}

float WaveChannel::GetChannelGain(int channel) const
{
    return mOwner.GetChannelGain(channel);
}

bool WaveChannel::ReadSamples(size_t, size_t nBuffers, const samplePtr buffers[], sampleFormat format,
    sampleCount start, size_t len, bool backwards, fillFormat fill, bool mayThrow, sampleCount* pNumWithinClips) const
{
    return mOwner.ReadSamples(static_cast<size_t>(GetChannelIndex()), std::min<size_t>(nBuffers, 1), buffers, format,
        start, len, backwards, fill, mayThrow, pNumWithinClips);
}

double WaveChannel::GetStartTime() const
{
    return mOwner.GetStartTime();
}

double WaveChannel::GetEndTime() const
{
    return mOwner.GetEndTime();
}

double WaveChannel::GetRate() const
{
    return mOwner.GetRate();
}

sampleFormat WaveChannel::GetWidestFormat() const
{
    return mOwner.GetWidestFormat();
}

bool WaveChannel::HasTrivialGainEnvelope() const
{
    return mOwner.HasTrivialGainEnvelope();
}

void WaveChannel::GetEnvelopeValues(double* buffer, size_t bufferLen, double t0, bool backwards) const
{
    mOwner.GetEnvelopeValues(buffer, bufferLen, t0, backwards);
}

std::vector<std::shared_ptr<WaveClipChannel>> WaveChannel::Intervals() const
{
    std::vector<std::shared_ptr<WaveClipChannel>> result;
    const auto index = static_cast<size_t>(GetChannelIndex());
    for (const auto& clip : mOwner.mClips)
        result.push_back(clip->GetChannel(index));
    return result;
}

std::shared_ptr<WaveClipChannel> WaveChannel::GetInterval(size_t iInterval) const
{
    if (iInterval >= mOwner.mClips.size())
        return {};
    return mOwner.mClips[iInterval]->GetChannel(static_cast<size_t>(GetChannelIndex()));
}

bool WaveChannel::Append(
    constSamplePtr buffer, sampleFormat format, size_t len, unsigned int stride, sampleFormat effectiveFormat)
{
    return mOwner.Append(static_cast<size_t>(GetChannelIndex()), buffer, format, len, stride, effectiveFormat);
}

bool WaveChannel::AppendSamples(constSamplePtr buffer, sampleFormat format, size_t len)
{
    return Append(buffer, format, len, 1, floatSample);
}

// ---------------------------------------------------------------------------------------------
// WaveTrack: model

const TrackTypeInfo& WaveTrack::ClassTypeInfo()
{
    static const TrackTypeInfo info { { wxT("wave"), wxT("wave"), TranslatableString("wave-track", "Wave Track") },
        true, &WritableSampleTrack::StaticTypeInfo() };
    return info;
}

const TrackTypeInfo& WaveTrack::GetTypeInfo() const
{
    return ClassTypeInfo();
}

WaveTrack::Holder WaveTrack::Create(const SampleBlockFactoryPtr& factory, sampleFormat format, double rate)
{
    auto result = std::make_shared<WaveTrack>(CreateToken {}, factory, format, rate);
    result->AttachedTrackObjects::BuildAll();
    return result;
}

WaveTrack::WaveTrack(CreateToken, const SampleBlockFactoryPtr& factory, sampleFormat format, double rate)
    : mLeftChannel(*this)
    , mpFactory(factory)
{
    WaveTrackData::Get(*this).format = format;
    DoSetRate(rate);
}

WaveTrack::~WaveTrack() = default;

void WaveTrack::CreateRight()
{
    mRightChannel.emplace(*this);
}

std::shared_ptr<WaveChannel> WaveTrack::GetChannel(size_t index) const
{
    if (index >= ChannelCount())
        return {};
    auto self = std::const_pointer_cast<Track>(shared_from_this());
    auto& channel = index == 0 ? mLeftChannel : *mRightChannel;
    return std::shared_ptr<WaveChannel>(self, const_cast<WaveChannel*>(&channel));
}

std::shared_ptr<::Channel> WaveTrack::ChannelAt(size_t index) const
{
    return GetChannel(index);
}

std::shared_ptr<WideChannelGroupInterval> WaveTrack::IntervalAt(size_t index) const
{
    if (index >= mClips.size())
        return {};
    return mClips[index];
}

AudioGraph::ChannelType WaveTrack::GetChannelType() const
{
    return mLeftChannel.GetChannelType();
}

bool WaveTrack::InsertClip(WaveClipHolder clip, bool newClip, bool allowEmpty)
{
    return InsertClip(mClips, std::move(clip), newClip, false, allowEmpty);
}

bool WaveTrack::InsertClip(WaveClipHolders& clips, WaveClipHolder clip, bool newClip, bool backup, bool allowEmpty)
{
    if (!clip)
        return false;
    if (!backup && !clip->GetIsPlaceholder() && !allowEmpty && clip->IsEmpty())
        return false;
    if (const auto& tempo = GetProjectTempo(*this))
        clip->OnProjectTempoChange(std::nullopt, *tempo);
    clips.push_back(clip);
    Publish({ clips.back(), newClip ? WaveTrackMessage::New : WaveTrackMessage::Inserted });
    return true;
}

bool WaveTrack::HasPitchOrSpeed(double t0, double t1) const
{
    return std::any_of(mClips.begin(), mClips.end(),
        [=](const auto& clip) { return clip->IntersectsPlayRegion(t0, t1) && clip->HasPitchOrSpeed(); });
}

wxString GetDefaultAudioTrackName()
{
    static StringSetting defaultTrackName { L"/GUI/TrackNames/DefaultTrackName", L"" };
    const auto name = defaultTrackName.Read();
    if (name.empty() || name == wxT("Audio"))
        return TranslatableString("wave-track", "Audio").TranslatedWxString();
    return name;
}

// ---------------------------------------------------------------------------------------------
// Factory and copies

WaveTrackFactory& WaveTrackFactory::Get(MarigoldProject& project)
{
    return project.AttachedObjects::Get<WaveTrackFactory>(waveTrackFactoryKey);
}

const WaveTrackFactory& WaveTrackFactory::Get(const MarigoldProject& project)
{
    return Get(const_cast<MarigoldProject&>(project));
}

WaveTrackFactory::WaveTrackFactory(const ProjectRate& rate, const SampleBlockFactoryPtr& factory)
    : mRate(rate)
    , mpFactory(factory)
{ }

WaveTrack::Holder WaveTrackFactory::DoCreate(size_t nChannels, sampleFormat format, double rate) const
{
    auto result = std::make_shared<WaveTrack>(WaveTrack::CreateToken {}, mpFactory, format, rate);
    if (nChannels > 1)
        result->CreateRight();
    // Built after the right channel: channel attachments size themselves by the channels present
    result->AttachedTrackObjects::BuildAll();
    return result;
}

WaveTrack::Holder WaveTrackFactory::CreateMono(sampleFormat format, double rate) const
{
    return DoCreate(1, format, rate);
}

WaveTrack::Holder WaveTrackFactory::CreateMono() const
{
    return CreateMono(ReadDefaultSampleFormat(), mRate.GetRate());
}

std::shared_ptr<TrackList> WaveTrackFactory::Create(size_t nChannels, sampleFormat format, double rate) const
{
    auto list = TrackList::CreateTemporary(nullptr);
    if (nChannels == 2)
        list->Add(DoCreate(2, format, rate));
    else
        for (size_t i = 0; i < nChannels; ++i)
            list->Add(DoCreate(1, format, rate));
    return list;
}

std::shared_ptr<TrackList> WaveTrackFactory::Create(size_t nChannels) const
{
    return Create(nChannels, ReadDefaultSampleFormat(), mRate.GetRate());
}

WaveTrack::Holder WaveTrackFactory::CreateTrack(size_t nChannels, sampleFormat format, double rate) const
{
    auto list = Create(nChannels, format, rate);
    return std::static_pointer_cast<WaveTrack>(list->TakeFirst());
}

WaveTrack::Holder WaveTrackFactory::CreateTrack(size_t nChannels) const
{
    return CreateTrack(nChannels, ReadDefaultSampleFormat(), mRate.GetRate());
}

WaveTrack::Holder WaveTrackFactory::Create(size_t nChannels, const WaveTrack& proto) const
{
    return proto.EmptyCopy(nChannels, mpFactory);
}

void WaveTrack::Init(const WaveTrack& other)
{
    CopyCommonData(other);
    mpFactory = other.mpFactory;
}

WaveTrack::Holder WaveTrack::EmptyCopy(size_t nChannels, const SampleBlockFactoryPtr& factory) const
{
    const auto rate = GetRate();
    auto result = std::make_shared<WaveTrack>(CreateToken {}, factory, GetSampleFormat(), rate);
    if (nChannels > 1)
        result->CreateRight();
    result->Init(*this);
    result->CopyAttachments(*this, true);
    result->DoSetRate(rate);
    if (factory)
        result->mpFactory = factory;
    WaveTrackData::Get(*result).origin = 0.0;
    return result;
}

WaveTrack::Holder WaveTrack::EmptyCopy(const SampleBlockFactoryPtr& factory, EffectStates mode) const
{
    auto result = EmptyCopy(ChannelCount(), factory ? factory : mpFactory);
    if (mode == EffectStates::Copied)
        RealtimeEffectList::ForGroup(*result).MakeCopy();
    return result;
}

Track::Holder WaveTrack::EmptyCopy() const
{
    return EmptyCopy(ChannelCount());
}

WaveTrack::Holder WaveTrack::DuplicateWithOtherTempo(double newTempo) const
{
    auto duplicate = std::static_pointer_cast<WaveTrack>(Duplicate());
    ApplyProjectTempoChange(*duplicate, newTempo);
    return duplicate;
}

WaveTrack::Holder WaveTrack::MakePendingCopy() const
{
    return EmptyCopy(ChannelCount(), mpFactory);
}

std::vector<WaveTrack::Holder> WaveTrack::SplitChannels()
{
    if (ChannelCount() < 2)
        return { std::static_pointer_cast<WaveTrack>(shared_from_this()) };
    auto left = EmptyCopy(1, mpFactory);
    auto right = EmptyCopy(1, mpFactory);
    // Both clip halves are made before either copy takes one
    std::vector<std::pair<WaveClipHolder, WaveClipHolder>> halves;
    for (const auto& clip : mClips) {
        auto newClip = clip->SplitChannels();
        halves.emplace_back(clip, std::move(newClip));
    }
    for (auto& [l, r] : halves) {
        left->mClips.push_back(l);
        right->mClips.push_back(r);
    }
    if (auto list = GetOwner()) {
        list->Add(left);
        list->Add(right);
    }
    left->EraseChannelAttachments(1);
    right->EraseChannelAttachments(0);
    return { left, right };
}

void WaveTrack::EraseChannelAttachments(size_t index)
{
    auto self = shared_from_this();
    AttachedTrackObjects::ForEach([&](TrackAttachment& attachment) {
        if (auto pChannels = dynamic_cast<ChannelAttachmentsBase*>(&attachment))
            if (index < pChannels->Size())
                pChannels->EraseChannel(self, index);
    });
}

void WaveTrack::DiscardRightChannel()
{
    if (!mRightChannel)
        return;
    for (const auto& clip : mClips)
        clip->DiscardRightChannel();
    mRightChannel.reset();
    EraseChannelAttachments(1);
}

void WaveTrack::SwapChannels()
{
    if (ChannelCount() < 2)
        return;
    for (const auto& clip : mClips)
        clip->SwapChannels();
    auto self = shared_from_this();
    AttachedTrackObjects::ForEach([&](TrackAttachment& attachment) {
        if (auto pChannels = dynamic_cast<ChannelAttachmentsBase*>(&attachment))
            pChannels->SwapChannels(self);
    });
}

void WaveTrack::MergeChannelAttachments(WaveTrack&& other)
{
    auto self = shared_from_this();
    // Each side gets what only the other has, so the slots pair up in registration order
    AttachedTrackObjects::BuildAll();
    other.AttachedTrackObjects::BuildAll();
    std::vector<TrackAttachment*> mine, theirs;
    AttachedTrackObjects::ForEach([&](TrackAttachment& a) { mine.push_back(&a); });
    other.AttachedTrackObjects::ForEach([&](TrackAttachment& a) { theirs.push_back(&a); });
    for (size_t i = 0; i < std::min(mine.size(), theirs.size()); ++i) {
        auto pMine = dynamic_cast<ChannelAttachmentsBase*>(mine[i]);
        auto pTheirs = dynamic_cast<ChannelAttachmentsBase*>(theirs[i]);
        if (!pMine || !pTheirs)
            continue;
        pTheirs->Reparent(self);
        pMine->JoinChannels(self, std::move(*pTheirs));
    }
}
