// Reads and writes of a channel at times, across touching clips.

#include "WaveTrackTestSupport.h"

#include "WaveChannelUtilities.h"
#include "InconsistencyException.h"
#include "WaveClipChannel.h"

namespace {

class WaveChannelUtilitiesTest : public ::testing::Test
{
protected:
    std::shared_ptr<FailingSampleBlockFactory> factory = FailingSampleBlockFactory::Make();
};

} // namespace

TEST_F(WaveChannelUtilitiesTest, ClipsAtTimesAndNeighbours)
{
    // [0, 1) and [0.5, 1.5) overlap; [1.5, 2) touches the second
    auto track = MakeTrack(factory, { { 0, { Ramp(1000) } }, { 0.5, { Ramp(1000) } }, { 1.5, { Ramp(500) } } });
    auto& channel = *track->GetChannel(0);
    EXPECT_EQ(&WaveChannelUtilities::GetClipAtTime(channel, 0.7)->GetClip(), track->GetClip(1).get());
    EXPECT_EQ(&WaveChannelUtilities::GetFirstClipAtTime(channel, 0.7)->GetClip(), track->GetClip(0).get());
    EXPECT_EQ(&WaveChannelUtilities::GetClipAtTime(channel, 1.5)->GetClip(), track->GetClip(2).get());
    EXPECT_FALSE(WaveChannelUtilities::GetClipAtTime(channel, 2.0));

    const auto sorted = WaveChannelUtilities::GetSortedClips(channel);
    EXPECT_EQ(WaveChannelUtilities::GetAdjacentClip(sorted, *sorted[1], PlaybackDirection::forward), sorted[2]);
    EXPECT_FALSE(WaveChannelUtilities::GetAdjacentClip(sorted, *sorted[0], PlaybackDirection::forward));
    EXPECT_EQ(WaveChannelUtilities::GetNextClip(sorted, *sorted[0], PlaybackDirection::forward), sorted[1]);
}

TEST_F(WaveChannelUtilitiesTest, FloatsFromTimesCrossTouchingClipsOnly)
{
    const auto a = Ramp(100), b = Ramp(100, 500);
    auto touching = MakeTrack(factory, { { 0, { a } }, { 0.1, { b } } });
    std::vector<float> out(20, -1);
    EXPECT_EQ(WaveChannelUtilities::GetFloatsFromTime(
                  *touching->GetChannel(0), 0.09, out.data(), 20, true, PlaybackDirection::forward),
        20u);
    EXPECT_EQ(out, Concat(Slice(a, 90, 100), Slice(b, 0, 10)));

    auto apart = MakeTrack(factory, { { 0, { a } }, { 0.2, { b } } });
    out.assign(20, -1);
    EXPECT_EQ(WaveChannelUtilities::GetFloatsFromTime(
                  *apart->GetChannel(0), 0.09, out.data(), 20, true, PlaybackDirection::forward),
        10u);
    // Backward fills the end; what no clip gives stays as it was
    out.assign(20, -1);
    EXPECT_EQ(WaveChannelUtilities::GetFloatsFromTime(
                  *apart->GetChannel(0), 0.21, out.data(), 20, true, PlaybackDirection::backward),
        10u);
    EXPECT_EQ(Slice(out, 10, 20), Slice(b, 0, 10));
    EXPECT_EQ(Slice(out, 0, 10), std::vector<float>(10, -1));

    std::vector<float> around(5, -1);
    EXPECT_EQ(WaveChannelUtilities::GetFloatsAroundTime(*apart->GetChannel(0), 0.15, around.data(), 2, true),
        (std::pair<size_t, size_t> { 2, 2 }));

    // Writing one sample and a function of time
    WaveChannelUtilities::SetFloatAtTime(*touching->GetChannel(0), 0.05, 0.25f, floatSample);
    float value = 0;
    EXPECT_TRUE(WaveChannelUtilities::GetFloatAtTime(*touching->GetChannel(0), 0.05, value, true));
    EXPECT_EQ(value, 0.25f);
    WaveChannelUtilities::SetFloatsInTimeRange(
        *touching->GetChannel(0), 0.095, 0.105, [](double) { return 0.5f; }, floatSample);
    EXPECT_EQ(ReadTrack(*touching, 94, 12), Concat(Concat({ a[94] }, std::vector<float>(10, 0.5f)), { b[5] }));
}

TEST_F(WaveChannelUtilitiesTest, AFailedReadIsNotASample)
{
    auto track = MakeTrack(factory, { { 0, { Ramp(100) } } });
    float value = -3;
    factory->FailAllReads(true);
    EXPECT_FALSE(WaveChannelUtilities::GetFloatAtTime(*track->GetChannel(0), 0.05, value, false));
    factory->FailAllReads(false);
    EXPECT_FALSE(WaveChannelUtilities::GetFloatAtTime(*track->GetChannel(0), 0.5, value, false));
}

TEST_F(WaveChannelUtilitiesTest, MinMaxAndRmsWeighByTime)
{
    auto track = MakeTrack(factory, { { 0, { std::vector<float>(100, 0.5f) } }, { 0.2, { std::vector<float>(100, -0.5f) } } });
    const auto& channel = *track->GetChannel(0);
    EXPECT_EQ(WaveChannelUtilities::GetMinMax(channel, 0.15, 0.18), (std::pair<float, float> { 0, 0 }));
    EXPECT_EQ(WaveChannelUtilities::GetMinMax(channel, 0.1, 0.1).first, std::numeric_limits<float>::max());
    EXPECT_EQ(WaveChannelUtilities::GetMinMax(channel, 0, 0.3), (std::pair<float, float> { -0.5f, 0.5f }));
    EXPECT_THROW(WaveChannelUtilities::GetMinMax(channel, 1, 0), InconsistencyException);
    EXPECT_FLOAT_EQ(WaveChannelUtilities::GetRMS(channel, 0.05, 0.2), 0.5f);
    EXPECT_EQ(WaveChannelUtilities::GetRMS(channel, 1, 0, false), 0.0f);

    auto clip = track->GetClip(0);
    SetClipStretchRatio(*clip, 0);
    EXPECT_EQ(clip->GetStretchRatio(), 1.0);
    SetClipStretchRatio(*clip, 2);
    EXPECT_DOUBLE_EQ(clip->GetStretchRatio(), 2.0);
    EXPECT_TRUE(track->HasPitchOrSpeed(0, 0.05));
    EXPECT_FALSE(track->HasPitchOrSpeed(0.25, 0.3));
}
