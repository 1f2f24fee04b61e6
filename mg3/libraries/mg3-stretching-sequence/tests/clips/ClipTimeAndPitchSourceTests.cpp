// The source that feeds a stretcher from one clip, forwards and backwards.

#include "StretchTestSupport.h"

#include "ClipTimeAndPitchSource.h"

#include <gtest/gtest.h>

namespace {

std::vector<float> Pull(ClipTimeAndPitchSource& source, size_t n, size_t channel = 0)
{
    std::vector<std::vector<float>> buffers(source.ChannelCount(), std::vector<float>(n, -1.0f));
    std::vector<float*> pointers;
    for (auto& b : buffers)
        pointers.push_back(b.data());
    source.PullSamples(pointers.data(), n);
    return buffers[channel];
}

std::vector<float> Zeros(size_t n)
{
    return std::vector<float>(n, 0.0f);
}

} // namespace

TEST(ClipTimeAndPitchSource, DeliversTheVisibleSamplesThenZeros)
{
    auto factory = MemorySampleBlockFactory::Make();
    const auto samples = Ramp(1000);
    const auto left = Slice(samples, 0, 400), middle = Slice(samples, 400, 800), last = Slice(samples, 800, 1000);
    auto clip = MakeClip(factory, { samples });
    struct Case
    {
        PlaybackDirection direction;
        std::vector<std::vector<float>> pulls;
    };
    const Case cases[] = {
        { PlaybackDirection::forward, { left, middle, Concat(last, Zeros(200)), Zeros(400) } },
        { PlaybackDirection::backward,
            { Reversed(Slice(samples, 600, 1000)), Reversed(Slice(samples, 200, 600)),
                Concat(Reversed(Slice(samples, 0, 200)), Zeros(200)), Zeros(400) } },
    };
    for (const auto& c : cases) {
        ClipTimeAndPitchSource source(*clip, 0.0, c.direction);
        for (size_t i = 0; i < c.pulls.size(); ++i)
            EXPECT_EQ(Pull(source, 400), c.pulls[i]) << "pull " << i << " direction " << int(c.direction);
    }
}

TEST(ClipTimeAndPitchSource, StartsAtTheStoredSampleOfTheDiscardedPlayTime)
{
    auto factory = MemorySampleBlockFactory::Make();
    const auto samples = Ramp(1000);
    auto clip = MakeClip(factory, { samples });
    clip->StretchBy(2.0);
    // A quarter second played at ratio 2 is 125 stored samples at 1000 Hz
    ClipTimeAndPitchSource forward(*clip, 0.25, PlaybackDirection::forward);
    EXPECT_EQ(Pull(forward, 10), Slice(samples, 125, 135));
    ClipTimeAndPitchSource backward(*clip, 0.25, PlaybackDirection::backward);
    EXPECT_EQ(Pull(backward, 10), Reversed(Slice(samples, 865, 875)));

    // Trimmed audio is not played
    clip->TrimLeft(0.5);
    ClipTimeAndPitchSource trimmed(*clip, 0.0, PlaybackDirection::forward);
    EXPECT_EQ(Pull(trimmed, 10), Slice(samples, 250, 260));
}

TEST(ClipTimeAndPitchSource, StereoFillsBothChannelsFromOneRange)
{
    auto factory = MemorySampleBlockFactory::Make();
    const auto left = Ramp(100), right = Ramp(100, 500);
    auto clip = MakeClip(factory, { left, right });
    ClipTimeAndPitchSource source(*clip, 0.01, PlaybackDirection::forward);
    std::vector<float> a(5), b(5);
    float* buffers[] = { a.data(), b.data() };
    source.PullSamples(buffers, 5);
    EXPECT_EQ(a, Slice(left, 10, 15));
    EXPECT_EQ(b, Slice(right, 10, 15));
}

TEST(ClipTimeAndPitchSource, AFailedReadDoesNotMoveOn)
{
    auto factory = FailingSampleBlockFactory::Make();
    const auto samples = Ramp(100);
    auto clip = MakeClip(factory, { samples });
    ClipTimeAndPitchSource source(*clip, 0.0, PlaybackDirection::forward);
    factory->FailAllReads(true);
    std::vector<float> out(10);
    float* buffers[] = { out.data() };
    EXPECT_THROW(source.PullSamples(buffers, 10), SimulatedStorageFailure);
    factory->FailAllReads(false);
    EXPECT_EQ(Pull(source, 10), Slice(samples, 0, 10));
}
