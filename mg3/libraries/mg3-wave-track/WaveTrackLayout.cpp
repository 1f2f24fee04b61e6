// Channel layout of a wave track: joining a loaded pair, stereo and mono conversions.

#include "WaveTrack.h"

#include <wx/log.h>

namespace {

bool AreAligned(const WaveClipHolders& a, const WaveClipHolders& b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        const auto& x = *a[i];
        const auto& y = *b[i];
        // Exact comparisons: a NaN anywhere makes the pair unaligned
        if (!(x.GetPlayStartTime() == y.GetPlayStartTime() && x.GetSequenceStartTime() == y.GetSequenceStartTime()
                && x.GetPlayEndTime() == y.GetPlayEndTime() && x.GetSequenceEndTime() == y.GetSequenceEndTime()))
            return false;
    }
    return true;
}

WaveTrack* NextWaveTrack(const WaveTrack& track)
{
    auto list = track.GetOwner();
    if (!list)
        return nullptr;
    return dynamic_cast<WaveTrack*>(list->GetNext(track));
}

} // namespace

void WaveTrack::ApplyLegacyValues()
{
    if (mLegacyRate <= 0)
        return;
    SetRate(mLegacyRate);
    mLegacyRate = 0;
    if (mLegacyFormat != sampleFormat(0))
        WaveTrackData::Get(*this).format = mLegacyFormat;
}

bool WaveTrack::LinkConsistencyFix(bool doFix)
{
    const bool ok = Track::LinkConsistencyFix(doFix);
    if (GetLinkType() == LinkType::None) {
        if (doFix)
            ApplyLegacyValues();
        return ok;
    }
    auto right = NextWaveTrack(*this);
    if (!right) {
        if (doFix) {
            auto list = GetOwner();
            auto next = list ? list->GetNext(*this) : nullptr;
            wxLogWarning(wxT("Right track %s is expected to be a WaveTrack.\n Removing link from left wave track %s."),
                next ? next->GetName() : wxString(), GetName());
            SetLinkType(LinkType::None);
            ApplyLegacyValues();
        }
        return false;
    }
    if (!doFix)
        return ok;
    if (AreAligned(SortedClipArray(), right->SortedClipArray()) && LegacyRatesAgree() && LegacyFormatsAgree()) {
        SetLinkType(LinkType::Aligned);
        if (mLegacyRate > 0) {
            SetRate(mLegacyRate);
            mLegacyRate = 0;
        }
        if (right->mLegacyRate > 0) {
            right->SetRate(right->mLegacyRate);
            right->mLegacyRate = 0;
        }
        if (mLegacyFormat != sampleFormat(0))
            WaveTrackData::Get(*this).format = mLegacyFormat;
        if (right->mLegacyFormat != sampleFormat(0))
            WaveTrackData::Get(*right).format = mLegacyFormat;
        ZipClips(true);
        return ok;
    }
    SetLinkType(LinkType::None);
    ApplyLegacyValues();
    return ok;
}

void WaveTrack::ZipClips(bool mustAlign)
{
    SetLinkType(LinkType::None);
    auto right = NextWaveTrack(*this);
    if (!right)
        return;
    if (mustAlign && !AreAligned(SortedClipArray(), right->SortedClipArray()))
        return;
    CreateRight();
    size_t i = 0;
    for (; i < mClips.size() && i < right->mClips.size(); ++i)
        mClips[i]->MakeStereo(std::move(*right->mClips[i]), mustAlign);
    for (; i < right->mClips.size(); ++i)
        mClips.push_back(right->mClips[i]);
    MergeChannelAttachments(std::move(*right));
    GetOwner()->Remove(*right);
}

WaveTrack::Holder WaveTrack::MonoToStereo()
{
    DiscardRightChannel();
    auto duplicate = Duplicate();
    auto self = std::static_pointer_cast<WaveTrack>(shared_from_this());
    auto list = TrackList::CreateTemporary(nullptr, self);
    list->Add(duplicate);
    ZipClips(true);
    list->Remove(*self);
    return self;
}

bool WaveTrack::MixDownToMono(const std::function<void(double)>& progress, const std::function<bool()>& cancelled)
{
    std::vector<size_t> stereo;
    for (size_t i = 0; i < mClips.size(); ++i)
        if (mClips[i]->ChannelCount() == 2)
            stereo.push_back(i);
    if (stereo.empty())
        return true;
    // Mixed on copies that keep the clips' ids, so that a cancel leaves every clip as it was
    std::vector<WaveClipHolder> mixed;
    const double n = static_cast<double>(stereo.size());
    for (size_t k = 0; k < stereo.size(); ++k) {
        const auto& clip = *mClips[stereo[k]];
        auto copy = std::make_shared<WaveClip>(clip, clip.GetFactory(), true, false);
        copy->SetName(clip.GetName());
        const bool done = copy->MixToMono(
            [&](double fraction) {
                if (progress)
                    progress((static_cast<double>(k) + fraction) / n);
            },
            cancelled);
        if (!done)
            return false;
        mixed.push_back(std::move(copy));
    }
    for (size_t k = 0; k < stereo.size(); ++k)
        mClips[stereo[k]] = std::move(mixed[k]);
    if (mRightChannel) {
        mRightChannel.reset();
        EraseChannelAttachments(1);
    }
    return true;
}

bool WaveTrack::MatchClipsToChannelCount(
    const std::function<void(double)>& progress, const std::function<bool()>& cancelled)
{
    if (ChannelCount() == 1)
        return MixDownToMono(progress, cancelled);
    for (const auto& clip : mClips)
        if (clip->ChannelCount() != 2)
            clip->DuplicateChannelToStereo();
    return true;
}

std::optional<TranslatableString> WaveTrack::GetOpeningError() const
{
    for (const auto& clip : mClips)
        for (size_t i = 0; i < clip->ChannelCount(); ++i)
            if (clip->GetSequence(i)->GetErrorOpening())
                return TranslatableString("wave-track", "A track has a corrupted sample sequence.");
    return std::nullopt;
}
