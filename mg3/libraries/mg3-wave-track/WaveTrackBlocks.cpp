#include "WaveTrackBlocks.h"

#include "WaveTrack.h"

using namespace WaveTrackUtilities;

AllClipsIterator::AllClipsIterator(const WaveTrack& track)
    : mpTrack(&track)
{
    Push(track.GetClips());
}

void AllClipsIterator::Push(WaveClipHolders clips)
{
    if (!mpTrack)
        return;
    while (!clips.empty()) {
        auto cutLines = clips.front()->GetCutLines();
        mStack.emplace_back(std::move(clips), 0);
        clips = std::move(cutLines);
    }
}

WaveClipHolder AllClipsIterator::operator*() const
{
    if (mStack.empty())
        return {};
    const auto& [clips, index] = mStack.back();
    return clips[index];
}

AllClipsIterator& AllClipsIterator::operator++()
{
    if (!mpTrack || mStack.empty())
        return *this;
    auto& [clips, index] = mStack.back();
    if (++index == clips.size())
        mStack.pop_back();
    else
        Push(clips[index]->GetCutLines());
    return *this;
}

void WaveTrackUtilities::VisitBlocks(TrackList& tracks, const BlockVisitor& visitor, SampleBlockIDSet* pIDs)
{
    for (auto track : tracks.Any<WaveTrack>()) {
        for (AllClipsIterator it(*track), end; !(it == end); ++it) {
            const auto clip = *it;
            for (size_t c = 0; c < clip->ChannelCount(); ++c) {
                const auto* blocks = clip->GetSequenceBlockArray(c);
                if (!blocks)
                    continue;
                for (const auto& block : *blocks) {
                    if (!block.sb)
                        continue;
                    if (pIDs && !pIDs->insert(block.sb->GetBlockId()).second)
                        continue;
                    if (visitor)
                        visitor(block.sb);
                }
            }
        }
    }
}

void WaveTrackUtilities::InspectBlocks(const TrackList& tracks, const BlockInspector& inspector, SampleBlockIDSet* pIDs)
{
    BlockVisitor visitor;
    if (inspector)
        visitor = [&](const SampleBlockPtr& block) { inspector(block); };
    VisitBlocks(const_cast<TrackList&>(tracks), visitor, pIDs);
}

size_t WaveTrackUtilities::CountBlocks(const WaveTrack& track)
{
    size_t result = 0;
    for (const auto& clip : track.GetClips())
        result += clip->CountBlocks();
    return result;
}

sampleCount WaveTrackUtilities::GetSequenceSamplesCount(const WaveTrack& track)
{
    sampleCount result = 0;
    for (const auto& clip : track.GetClips())
        result += sampleCount(clip->ChannelCount()) * clip->GetNumSamples();
    return result;
}

void WaveTrackUtilities::CloseLock(WaveTrack& track) noexcept
{
    for (const auto& clip : track.GetClips())
        clip->KeepOnClose();
}
