// Joining, duplicating, splitting, swapping and mixing the channels of a WaveClip.
#include "WaveClip.h"

#include "Envelope.h"

#include <wx/debug.h>

#include <algorithm>
#include <cmath>

void WaveClip::JoinCutLines(WaveClipHolders&& otherCutLines)
{
    // Cut lines are paired by their position; each joins its partner, and one without a partner
    // repeats its own channel, so that every cut line of both clips survives with two channels
    WaveClipHolders joined;
    for (auto& mine : mCutLines) {
        auto partner = std::find_if(otherCutLines.begin(), otherCutLines.end(), [&](const WaveClipHolder& theirs) {
            return theirs && std::abs(theirs->GetSequenceStartTime() - mine->GetSequenceStartTime()) < 0.0001
                && theirs->ChannelCount() == 1 && mine->ChannelCount() == 1;
        });
        if (partner != otherCutLines.end()) {
            mine->MakeStereo(std::move(**partner), true);
            otherCutLines.erase(partner);
        } else
            mine->DuplicateChannelToStereo();
        joined.push_back(std::move(mine));
    }
    for (auto& theirs : otherCutLines) {
        theirs->DuplicateChannelToStereo();
        joined.push_back(std::move(theirs));
    }
    mCutLines.swap(joined);
}

void WaveClip::MakeStereo(WaveClip&& other, bool mustAlign)
{
    wxASSERT(ChannelCount() == 1 && other.ChannelCount() >= 1);
    JoinCutLines(std::move(other.mCutLines));
    other.mCutLines.clear();
    mSequences.resize(2);
    mSequences[1] = std::move(other.mSequences[0]);
    other.mSequences.erase(other.mSequences.begin());

    for (const auto* key : ListenerKeys()) {
        auto* mine = Attachments::Find(*key);
        auto* theirs = other.Attachments::Find(*key);
        if (!mine && !theirs)
            continue;
        if (!mine)
            mine = &Attachments::Get(*key);
        if (!theirs)
            theirs = &other.Attachments::Get(*key);
        mine->MakeStereo(std::move(*theirs), mustAlign);
    }
}

void WaveClip::DuplicateChannelToStereo()
{
    if (ChannelCount() == 2)
        return;
    WaveClip copy(*this, GetFactory(), true, false);
    MakeStereo(std::move(copy), true);
}

void WaveClip::TransferSequence(WaveClip& origClip, WaveClip& newClip)
{
    newClip.mSequences.clear();
    if (origClip.mSequences.size() > 1)
        newClip.mSequences.push_back(std::move(origClip.mSequences[1]));
}

void WaveClip::FixSplitCutlines(WaveClipHolders& myCutlines, WaveClipHolders& newCutlines)
{
    for (size_t i = 0; i < myCutlines.size() && i < newCutlines.size(); ++i) {
        TransferSequence(*myCutlines[i], *newCutlines[i]);
        FixSplitCutlines(myCutlines[i]->mCutLines, newCutlines[i]->mCutLines);
    }
}

std::shared_ptr<WaveClip> WaveClip::SplitChannels()
{
    auto result = std::make_shared<WaveClip>(*this, GetFactory(), true, true);
    TransferSequence(*this, *result);
    FixSplitCutlines(mCutLines, result->mCutLines);
    result->ForEachListener([](WaveClipListener& listener) { listener.Erase(0); });
    DiscardRightChannel();
    SetId(NewId());
    result->SetId(NewId());
    return result;
}

void WaveClip::DiscardRightChannel()
{
    mSequences.resize(1);
    ForEachListener([](WaveClipListener& listener) { listener.Erase(1); });
    for (const auto& cutLine : mCutLines)
        cutLine->DiscardRightChannel();
}

void WaveClip::SwapChannels()
{
    ForEachListener([](WaveClipListener& listener) { listener.SwapChannels(); });
    std::swap(mSequences[0], mSequences[1]);
    for (const auto& cutLine : mCutLines)
        cutLine->SwapChannels();
    ++mVersion;
    MarkChanged();
}

bool WaveClip::MixToMono(const std::function<void(double)>& progress, const std::function<bool()>& cancelled)
{
    if (ChannelCount() < 2)
        return true;
    auto mixed = std::make_shared<Sequence>(GetFactory(), SampleFormats(floatSample, floatSample));
    const auto total = GetNumSamples();
    constexpr size_t chunk = 1024;
    std::vector<float> buffer(chunk);
    sampleCount done = 0;
    while (done < total) {
        const size_t n = std::min<sampleCount>(sampleCount(chunk), total - done).as_size_t();
        std::fill(buffer.begin(), buffer.begin() + n, 0.f);
        mSequences[0]->GetSampleView(done, n, true).AddTo(buffer.data(), n);
        mSequences[1]->GetSampleView(done, n, true).AddTo(buffer.data(), n);
        for (size_t i = 0; i < n; ++i)
            buffer[i] *= 0.5f;
        mixed->Append(reinterpret_cast<constSamplePtr>(buffer.data()), floatSample, n, 1, floatSample);
        done += n;
        if (progress)
            progress(done.as_double() / total.as_double());
        if (cancelled && cancelled())
            return false;
    }
    mixed->Flush();

    // Cut lines follow the clip down to one channel; their mix is made aside like the clip's own
    WaveClipHolders monoCutLines;
    for (const auto& cutLine : mCutLines) {
        auto copy = std::make_shared<WaveClip>(*cutLine, cutLine->GetFactory(), true, false);
        copy->MixToMono({}, {});
        monoCutLines.push_back(std::move(copy));
    }
    mSequences = { std::move(mixed) };
    mCutLines.swap(monoCutLines);
    return true;
}

void WaveClip::ShareSequencesOf(const WaveClip& other)
{
    mSequences = other.mSequences;
}
