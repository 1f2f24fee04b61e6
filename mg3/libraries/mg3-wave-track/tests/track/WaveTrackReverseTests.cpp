// Reversing a range of a wave track: clips mirrored, audio reversed, and a refusal or a cancel
// leaving the track as it was.

#include "WaveTrackTestSupport.h"

#include "WaveTrackUtilities.h"

namespace {

using Spans_t = std::vector<std::pair<double, double>>;

class WaveTrackReverseTest : public ::testing::Test
{
protected:
    std::shared_ptr<MemorySampleBlockFactory> factory = MemorySampleBlockFactory::Make();
    static bool Go(double) { return true; }

    static std::vector<float> Reversed(std::vector<float> v)
    {
        std::reverse(v.begin(), v.end());
        return v;
    }
};

} // namespace

TEST_F(WaveTrackReverseTest, ClipsAreMirroredInTheRange)
{
    const auto a = Ramp(1000), b = Ramp(500, 3000);
    struct Case
    {
        const char* name;
        std::vector<ClipSpec> clips;
        double t0, t1;
        Spans_t expected;
    };
    for (const auto& c : std::vector<Case> {
             { "leading gap", { { 2, { a } } }, 0, 4, { { 1, 2 } } },
             { "exact bounds", { { 1, { a } } }, 1, 2, { { 1, 2 } } },
             { "inside one clip", { { 0, { Ramp(3000) } } }, 1, 2, { { 0, 1 }, { 1, 2 }, { 2, 3 } } },
             { "two clips swap", { { 0, { a } }, { 1.5, { b } } }, 0, 2, { { 0, 0.5 }, { 1, 2 } } },
             { "clip after stays", { { 0, { a } }, { 5, { b } } }, 0, 1, { { 0, 1 }, { 5, 5.5 } } },
         }) {
        auto track = MakeTrack(factory, c.clips);
        EXPECT_TRUE(WaveTrackUtilities::Reverse(*track, track->TimeToLongSamples(c.t0),
            track->TimeToLongSamples(c.t1) - track->TimeToLongSamples(c.t0), Go))
            << c.name;
        EXPECT_EQ(Spans(*track), c.expected) << c.name;
    }

    // Samples: two clips swap with their gap, each reversed; a stereo track in both channels
    auto track = MakeTrack(factory, { { 0, { a, Ramp(1000, 7) } }, { 1.5, { b, Ramp(500, 9) } } }, 2);
    ASSERT_TRUE(WaveTrackUtilities::Reverse(*track, 0, 2000, Go));
    EXPECT_EQ(ReadTrack(*track, 0, 500), Reversed(b));
    EXPECT_EQ(ReadTrack(*track, 1000, 1000), Reversed(a));
    EXPECT_EQ(ReadTrack(*track, 1000, 1000, 1), Reversed(Ramp(1000, 7)));

    auto middle = MakeTrack(factory, { { 0, { Ramp(3000) } } });
    ASSERT_TRUE(WaveTrackUtilities::Reverse(*middle, 1000, 1000, Go));
    const auto all = Ramp(3000);
    EXPECT_EQ(ReadTrack(*middle, 0, 3000), Concat(Concat(Slice(all, 0, 1000), Reversed(Slice(all, 1000, 2000))), Slice(all, 2000, 3000)));
}

TEST_F(WaveTrackReverseTest, RefusedOrCancelledReversalsChangeNothing)
{
    const auto make = [&] {
        return MakeTrack(factory, { { 0, { Ramp(20000) } }, { 25, { Ramp(5000, 7) } }, { 31, { Ramp(1000, 9) } } });
    };
    struct State
    {
        Spans_t spans;
        std::vector<long long> ids;
        std::vector<float> samples;
        bool operator==(const State&) const = default;
    };
    const auto state = [](const WaveTrack& track) {
        State s { Spans(track), {}, {} };
        for (const auto& clip : track.SortedClipArray()) {
            s.ids.push_back(clip->GetId());
            s.samples = Concat(s.samples, Audible(*clip));
        }
        return s;
    };

    auto cancelled = make();
    const auto before = state(*cancelled);
    // Cancelled after the first swap of blocks, once clips were split and moved
    EXPECT_FALSE(WaveTrackUtilities::Reverse(*cancelled, 5000, 25000, [](double) { return false; }));
    EXPECT_EQ(state(*cancelled), before);

    auto stretched = make();
    stretched->GetClip(1)->StretchBy(1.1);
    const auto stretchedBefore = state(*stretched);
    EXPECT_FALSE(WaveTrackUtilities::Reverse(*stretched, 5000, 25000, Go));
    EXPECT_EQ(state(*stretched), stretchedBefore);

    EXPECT_THROW(WaveTrackUtilities::Reverse(*make(), 0, 10, {}), std::bad_function_call);
}
