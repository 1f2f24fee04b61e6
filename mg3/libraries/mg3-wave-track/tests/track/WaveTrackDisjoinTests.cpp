// Cutting clips apart at runs of digital silence.

#include "WaveTrackTestSupport.h"

TEST(WaveTrackDisjoinTest, RunsOfSilenceAreCutOutOnAllChannels)
{
    auto factory = MemorySampleBlockFactory::Make();
    // At 1000 Hz the shortest run removed is 10 zeros (10 - 0 + 1 > 10)
    struct Case
    {
        size_t zeros;
        bool quietRight;
        size_t clips;
    };
    for (const auto& [zeros, quietRight, clips] : std::vector<Case> { { 10, true, 2 }, { 9, true, 1 }, { 50, false, 1 } }) {
        auto left = Concat(Concat(Ramp(100), std::vector<float>(zeros, 0.0f)), Ramp(100));
        auto right = quietRight ? left : Ramp(left.size());
        auto track = MakeTrack(factory, { { 0, { left, right } } }, 2);
        track->Disjoin(0, 1);
        EXPECT_EQ(track->GetClips().size(), clips) << zeros;
        if (clips == 2) {
            const auto spans = Spans(*track);
            EXPECT_NEAR(spans[0].second, 0.1, 1e-9);
            EXPECT_NEAR(spans[1].first, 0.1 + double(zeros) / 1000.0, 1e-9);
            EXPECT_NEAR(spans[1].second, 0.2 + double(zeros) / 1000.0, 1e-9);
            EXPECT_EQ(ReadTrack(*track, 0, 100), Ramp(100));
        }
    }
    // Zeros up to the range's end are removed up to there
    auto tail = MakeTrack(factory, { { 0, { Concat(Ramp(100), std::vector<float>(100, 0.0f)) } } });
    tail->Disjoin(0, 1);
    EXPECT_EQ(Spans(*tail), (std::vector<std::pair<double, double>> { { 0, 0.1 } }));
}
