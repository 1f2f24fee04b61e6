// Visiting the sample blocks of wave tracks, cut lines included.

#include "WaveTrackTestSupport.h"

#include "WaveTrackBlocks.h"

namespace {

class WaveTrackBlocksTest : public ::testing::Test
{
protected:
    std::shared_ptr<MemorySampleBlockFactory> factory = MemorySampleBlockFactory::Make();
};

std::vector<SampleBlockID> Ids(const WaveClip& clip, size_t channel)
{
    std::vector<SampleBlockID> ids;
    for (const auto& block : *clip.GetSequenceBlockArray(channel))
        ids.push_back(block.sb->GetBlockId());
    return ids;
}

} // namespace

TEST_F(WaveTrackBlocksTest, CutLinesComeBeforeTheirClipAndSharedBlocksOnceWithASet)
{
    auto list = TrackList::CreateTemporary(nullptr);
    auto track = list->Add(MakeTrack(factory, { { 0, { Ramp(3000), Ramp(3000, 9) } }, { 5, { Ramp(100), Ramp(100) } } }, 2));
    // A cut line holding a cut line
    track->ClearAndAddCutLine(1.0, 2.0);
    auto a = track->GetClipAtTime(0.5);
    auto inner = a->GetCutLines().front();
    inner->ClearAndAddCutLine(inner->GetPlayStartTime() + 0.1, inner->GetPlayStartTime() + 0.2);
    auto b = track->GetClipAtTime(5);

    std::vector<WaveClip*> order;
    for (WaveTrackUtilities::AllClipsIterator it(*track), end; !(it == end); ++it)
        order.push_back((*it).get());
    // The clear put its edited copy of the first clip at the end of the list
    ASSERT_EQ(track->GetClip(0), b);
    const std::vector<WaveClip*> expected { b.get(), inner->GetCutLines().front().get(), inner.get(), a.get() };
    EXPECT_EQ(order, expected);

    std::vector<SampleBlockID> visited;
    WaveTrackUtilities::InspectBlocks(*list, [&](const auto& block) { visited.push_back(block->GetBlockId()); });
    std::vector<SampleBlockID> byHand;
    for (auto clip : expected)
        for (size_t c = 0; c < 2; ++c)
            for (auto id : Ids(*clip, c))
                byHand.push_back(id);
    EXPECT_EQ(visited, byHand);

    // A pasted copy shares its blocks: visited twice, or once with a set
    list->Add(std::static_pointer_cast<WaveTrack>(track->Copy(5, 6, false)));
    size_t all = 0, once = 0;
    WaveTrackUtilities::InspectBlocks(*list, [&](const auto&) { ++all; });
    WaveTrackUtilities::SampleBlockIDSet ids;
    WaveTrackUtilities::InspectBlocks(*list, [&](const auto&) { ++once; }, &ids);
    EXPECT_EQ(all, byHand.size() + Ids(*b, 0).size() + Ids(*b, 1).size());
    EXPECT_EQ(once, byHand.size());
    WaveTrackUtilities::SampleBlockIDSet onlyIds;
    WaveTrackUtilities::InspectBlocks(*list, {}, &onlyIds);
    EXPECT_EQ(onlyIds, ids);

    EXPECT_EQ(WaveTrackUtilities::CountBlocks(*track), a->CountBlocks() + b->CountBlocks());
    EXPECT_EQ(WaveTrackUtilities::GetSequenceSamplesCount(*track), 2 * (a->GetNumSamples() + b->GetNumSamples()));
    auto empty = MakeTrack(factory, {});
    EXPECT_EQ(WaveTrackUtilities::CountBlocks(*empty), 0u);
    EXPECT_TRUE(WaveTrackUtilities::AllClipsIterator(*empty) == WaveTrackUtilities::AllClipsIterator());
}
