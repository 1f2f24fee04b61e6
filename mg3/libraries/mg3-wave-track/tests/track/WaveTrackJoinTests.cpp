// Joining clips into one with a rebuilt envelope, and merging two clips.

#include "WaveTrackTestSupport.h"

#include "Envelope.h"

namespace {

class WaveTrackJoinTest : public ::testing::Test
{
protected:
    std::shared_ptr<MemorySampleBlockFactory> factory = MemorySampleBlockFactory::Make();
};

std::vector<std::pair<double, double>> Points(const Envelope& env)
{
    std::vector<std::pair<double, double>> result;
    for (size_t i = 0; i < env.GetNumberOfPoints(); ++i)
        result.emplace_back(env.GetOffset() + env[i].GetT(), env[i].GetVal());
    return result;
}

} // namespace

TEST_F(WaveTrackJoinTest, GapsBecomeSilenceAndEnvelopesJoin)
{
    const auto a = Ramp(1000), b = Ramp(1000, 50);
    auto track = MakeTrack(factory, { { 2, { b } }, { 0, { a } } });
    track->GetClip(1)->SetName(wxT("First"));
    track->Join(0, 3);
    ASSERT_EQ(track->GetClips().size(), 1u);
    EXPECT_EQ(Spans(*track), (std::vector<std::pair<double, double>> { { 0, 3 } }));
    EXPECT_EQ(track->GetClip(0)->GetName(), wxT("First"));
    EXPECT_EQ(ReadTrack(*track, 0, 3000), Concat(Concat(a, std::vector<float>(1000, 0.0f)), b));
    // Across a gap the envelope ramps from one end to the next start
    EXPECT_EQ(Points(track->GetClip(0)->GetEnvelope()),
        (std::vector<std::pair<double, double>> { { 1, 1.0 }, { 2, 1.0 } }));
    auto touching = MakeTrack(factory, { { 0, { a } }, { 1, { b } } });
    touching->Join(0, 2);
    EXPECT_EQ(touching->GetClip(0)->GetEnvelope().GetNumberOfPoints(), 0u);

    struct Case
    {
        double bFirstValue;
        std::vector<std::pair<double, double>> expected;
    };
    for (const auto& [bFirst, expected] : std::vector<Case> {
             { 0.5, { { 0, 1.0 }, { 1, 0.5 }, { 2, 1.0 } } },
             { 0.8, { { 0, 1.0 }, { 1, 0.5 }, { 1, 0.8 }, { 2, 1.0 } } },
         }) {
        auto edge = MakeTrack(factory, { { 0, { a } }, { 1, { b } } });
        auto& envA = edge->GetClip(0)->GetEnvelope();
        envA.InsertOrReplace(0, 1.0);
        envA.InsertOrReplace(1, 0.5);
        auto& envB = edge->GetClip(1)->GetEnvelope();
        envB.InsertOrReplace(0, bFirst);
        envB.InsertOrReplace(1, 1.0);
        edge->Join(0, 2);
        ASSERT_EQ(edge->GetClips().size(), 1u);
        const auto points = Points(edge->GetClip(0)->GetEnvelope());
        ASSERT_EQ(points.size(), expected.size()) << bFirst;
        for (size_t i = 0; i < points.size(); ++i) {
            EXPECT_NEAR(points[i].first, expected[i].first, 1e-3) << bFirst;
            EXPECT_NEAR(points[i].second, expected[i].second, 1e-9) << bFirst;
        }
    }

    // Clips of another speed are not joined
    auto stretched = MakeTrack(factory, { { 0, { a } }, { 2, { b } } });
    stretched->GetClip(1)->StretchBy(2);
    stretched->Join(0, 5);
    EXPECT_EQ(stretched->GetClips().size(), 2u);
}

TEST_F(WaveTrackJoinTest, MergingAppendsTheSecondClip)
{
    const auto a = Ramp(500), b = Ramp(300, 70);
    auto track = MakeTrack(factory, { { 0, { a } }, { 3, { b } } });
    EXPECT_FALSE(track->MergeClips(0, 2));
    EXPECT_EQ(track->GetClips().size(), 2u);
    EXPECT_TRUE(track->MergeClips(0, 1));
    EXPECT_EQ(Spans(*track), (std::vector<std::pair<double, double>> { { 0, 0.8 } }));
    EXPECT_EQ(ReadTrack(*track, 0, 800), Concat(a, b));
}
