// Clips in time order and room for moving or inserting clips.

#include "WaveTrackTestSupport.h"

namespace {

class WaveTrackPlacementTest : public ::testing::Test
{
protected:
    std::shared_ptr<MemorySampleBlockFactory> factory = MemorySampleBlockFactory::Make();
};

} // namespace

TEST_F(WaveTrackPlacementTest, TimeOrderQueriesAndRoom)
{
    auto touching = MakeTrack(factory, { { 1, { Ramp(1000) } }, { 0, { Ramp(1000) } } });
    EXPECT_EQ(touching->GetLatestClipAtTime(1), touching->GetClip(0));
    EXPECT_EQ(touching->GetLatestClipAtTime(0.5), touching->GetClip(1));
    EXPECT_EQ(touching->GetLatestClipAtTime(2), nullptr);
    EXPECT_EQ(touching->GetSortedClip(0), touching->GetClip(1));
    EXPECT_EQ(touching->GetSortedClip(2), nullptr);
    EXPECT_TRUE(touching->HasNoOverlappingClips());
    EXPECT_EQ(touching->GetClipsIntersecting(1.5, 3).size(), 1u);

    auto overlapping = MakeTrack(factory, { { 0, { Ramp(1500) } }, { 1, { Ramp(1000) } } });
    EXPECT_FALSE(overlapping->HasNoOverlappingClips());

    // Clips [0, 1) and [3, 4): the first may move 2 s right, not 2.5
    auto track = MakeTrack(factory, { { 0, { Ramp(1000) } }, { 3, { Ramp(1000) } } });
    const std::vector<WaveClip*> moving { track->GetClip(0).get() };
    EXPECT_TRUE(track->CanOffsetClips(moving, 2));
    EXPECT_FALSE(track->CanOffsetClips(moving, 2.5));
    double allowed = 0;
    EXPECT_TRUE(track->CanOffsetClips(moving, 2.5, &allowed));
    EXPECT_DOUBLE_EQ(allowed, 2);

    // A 1 s candidate at 2.1 overlaps the second clip by 0.1: it fits when slid left within tolerance
    auto candidate = MakeClip(factory, { Ramp(1000) }, TestRate);
    candidate->SetPlayStartTime(2.1);
    double slide = 0;
    EXPECT_FALSE(track->CanInsertClip(*candidate, slide, 0.05));
    EXPECT_TRUE(track->CanInsertClip(*candidate, slide, 0.2));
    EXPECT_NEAR(slide, -0.1, 1e-9);
}
