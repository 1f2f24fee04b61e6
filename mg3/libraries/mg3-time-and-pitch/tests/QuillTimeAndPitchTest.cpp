#include "QuillTimeAndPitch.h"

#include "SignalTools.h"
#include "VectorSource.h"

#include <gtest/gtest.h>

#include <random>

using namespace testsignals;

namespace {
constexpr int Rate = 44100;

std::vector<float> Noise(size_t n, unsigned seed)
{
    std::mt19937 gen(seed);
    std::uniform_real_distribution<float> dist(-0.5f, 0.5f);
    std::vector<float> v(n);
    for (auto& x : v) {
        x = dist(gen);
    }
    return v;
}

// Produces `count` samples per channel in blocks of `block`.
std::vector<std::vector<float>> Produce(
    TimeAndPitchInterface& stretcher, size_t channels, size_t count, size_t block = 512)
{
    std::vector<std::vector<float>> out(channels, std::vector<float>(count));
    for (size_t done = 0; done < count;) {
        const size_t k = std::min(block, count - done);
        float* p[2] = { out[0].data() + done, channels > 1 ? out[1].data() + done : nullptr };
        stretcher.ProduceSamples(p, k);
        done += k;
    }
    return out;
}

TEST(QuillTimeAndPitch, unitRatiosPassTheSourceThrough)
{
    struct Case
    {
        double stretch, pitch;
        bool formants;
    };
    for (const Case c : { Case { 1, 1, false }, Case { 1.0000005, 1, false }, Case { 1, 1, true } }) {
        const auto x = Noise(5000, 1);
        VectorSource source({ x });
        QuillTimeAndPitch stretcher(Rate, 1, source, { c.stretch, c.pitch, c.formants });
        const auto out = Produce(stretcher, 1, 4000, 777);
        EXPECT_EQ(source.position, 4000u);
        for (size_t i = 0; i < 4000; ++i) {
            ASSERT_EQ(out[0][i], x[i]) << i;
        }
        // A request of nothing is passed on as such.
        float* p[1] = { nullptr };
        const int calls = source.calls;
        stretcher.ProduceSamples(p, 0);
        EXPECT_EQ(source.calls, calls + 1);
        EXPECT_EQ(source.position, 4000u);
    }
}

// The core's identity path used to play at 16/17 of the level (-0.53 dB).
TEST(QuillTimeAndPitch, zeroCentsOnAPassThroughStretcherGivesTheInputUnchanged)
{
    for (size_t C : { 1u, 2u }) {
        std::vector<std::vector<float>> input;
        for (size_t c = 0; c < C; ++c) {
            input.push_back(Noise(40000, 10 + unsigned(c)));
        }
        VectorSource source(input);
        QuillTimeAndPitch stretcher(Rate, C, source, { 1, 1, false });
        stretcher.SetPitchCents(0);
        // The pre-roll has pulled the core's latency already.
        EXPECT_GT(source.position, 3000u);
        const auto out = Produce(stretcher, C, 30000, 1000);
        for (size_t c = 0; c < C; ++c) {
            for (size_t i = 0; i < 30000; ++i) {
                ASSERT_NEAR(out[c][i], input[c][i], 2e-6) << "channel " << c << " sample " << i;
            }
        }
    }
}

TEST(QuillTimeAndPitch, returningToZeroCentsKeepsTheCoreAtFullLevel)
{
    const auto x = Sine(440, Rate, 300000);
    VectorSource source({ x });
    QuillTimeAndPitch stretcher(Rate, 1, source, { 1, std::pow(2.0, 3 / 12.0), false });
    Produce(stretcher, 1, 40000);
    stretcher.SetPitchCents(0);
    Produce(stretcher, 1, 20000);
    const auto out = Produce(stretcher, 1, 40000);
    EXPECT_NEAR(Rms(out[0].data(), 40000) / Rms(x.data(), 40000), 1.0, 0.01);
    EXPECT_NEAR(ZeroCrossingFrequency(out[0].data(), 40000, Rate), 440, 0.5);
}

TEST(QuillTimeAndPitch, stretchByTwoConsumesHalfAndStartsWithTheSource)
{
    const auto x = Sine(440, Rate, 200000);
    VectorSource source({ x });
    QuillTimeAndPitch stretcher(Rate, 1, source, { 2, 1, false });
    const size_t start = source.position;
    const auto out = Produce(stretcher, 1, 200000, 4096);
    // Blocks over 1024 are served by several pops; consumption is half the output.
    EXPECT_NEAR(double(source.position - start) / 200000, 0.5, 0.02);
    // The latency was discarded: the output begins with the stretched start of the sine.
    EXPECT_GT(Rms(out[0].data(), 2000), 0.25);
    EXPECT_NEAR(ZeroCrossingFrequency(out[0].data() + 10000, 150000, Rate), 440, 1);
}

TEST(QuillTimeAndPitch, threeSemitonesUpWithFormantsKeptStereo)
{
    const double ratio = std::pow(2.0, 3 / 12.0);
    const auto left = Sine(330, Rate, 300000), right = Sine(500, Rate, 300000);
    VectorSource source({ left, right });
    QuillTimeAndPitch stretcher(Rate, 2, source, { 1, ratio, true });
    const size_t start = source.position;
    const auto out = Produce(stretcher, 2, 200000);
    EXPECT_NEAR(double(source.position - start) / 200000, 1.0, 0.02);
    EXPECT_NEAR(ZeroCrossingFrequency(out[0].data() + 20000, 150000, Rate), 330 * ratio, 330 * ratio * 0.003);
    EXPECT_NEAR(ZeroCrossingFrequency(out[1].data() + 20000, 150000, Rate), 500 * ratio, 500 * ratio * 0.003);
}

TEST(QuillTimeAndPitch, anOctaveUpOnARunningCoreContinuesWithoutPreRoll)
{
    const auto x = Sine(300, Rate, 400000);
    VectorSource source({ x });
    QuillTimeAndPitch stretcher(Rate, 1, source, { 1.5, 1, false });
    Produce(stretcher, 1, 30000);
    const size_t before = source.position;
    stretcher.SetPitchCents(1200);
    EXPECT_EQ(source.position, before);
    const auto out = Produce(stretcher, 1, 60000);
    // No gap: the output keeps its level right after the change.
    EXPECT_GT(Rms(out[0].data(), 1000), 0.25);
    EXPECT_NEAR(ZeroCrossingFrequency(out[0].data() + 20000, 40000, Rate), 600, 2);
}

TEST(QuillTimeAndPitch, blockSizesDoNotChangeTheOutput)
{
    const auto x = Noise(100000, 4);
    VectorSource a({ x }), b({ x });
    QuillTimeAndPitch one(Rate, 1, a, { 1.7, 0.9, true }), other(Rate, 1, b, { 1.7, 0.9, true });
    const auto big = Produce(one, 1, 20000, 5000);
    const auto small = Produce(other, 1, 20000, 333);
    EXPECT_EQ(big[0], small[0]);

    // Nothing asked of a running stretcher pulls nothing.
    const size_t position = a.position;
    float* p[1] = { nullptr };
    one.ProduceSamples(p, 0);
    EXPECT_EQ(a.position, position);
}

TEST(QuillTimeAndPitch, formantPreservationSwitchRebuildsARunningCore)
{
    const auto x = Sine(440, Rate, 300000);
    VectorSource source({ x });
    QuillTimeAndPitch stretcher(Rate, 1, source, { 1, std::pow(2.0, 5 / 12.0), false });
    Produce(stretcher, 1, 10000);
    const size_t before = source.position;
    stretcher.SetFormantPreservation(true);
    // The new core's pre-roll pulls further samples.
    EXPECT_GT(source.position, before + 1000);
    const auto out = Produce(stretcher, 1, 40000);
    EXPECT_NEAR(ZeroCrossingFrequency(out[0].data() + 5000, 30000, Rate), 440 * std::pow(2.0, 5 / 12.0), 2);

    // On a pass-through stretcher the switch builds no core.
    VectorSource plain({ x });
    QuillTimeAndPitch passThrough(Rate, 1, plain, { 1, 1, false });
    passThrough.SetFormantPreservation(true);
    EXPECT_EQ(plain.position, 0u);
}

TEST(QuillTimeAndPitch, refusesMoreThanTwoChannels)
{
    VectorSource source({ {}, {}, {} });
    EXPECT_THROW(QuillTimeAndPitch(Rate, 3, source, { 2, 1, false }), std::invalid_argument);
    EXPECT_THROW(QuillTimeAndPitch(Rate, 0, source, { 2, 1, false }), std::invalid_argument);
}

TEST(QuillTimeAndPitch, fftSizeFollowsTheRate)
{
    struct Case
    {
        int rate, plain, formants;
    };
    for (const Case c : { Case { 44100, 4096, 2048 }, Case { 48000, 4096, 2048 }, Case { 88200, 8192, 4096 },
             Case { 96000, 8192, 4096 }, Case { 22050, 2048, 1024 }, Case { 8000, 1024, 512 } }) {
        EXPECT_EQ(ChooseFftSize(c.rate, false), c.plain) << c.rate;
        EXPECT_EQ(ChooseFftSize(c.rate, true), c.formants) << c.rate;
    }
}

TEST(TimeAndPitchInterface, unitRatioTolerance)
{
    EXPECT_TRUE(TimeAndPitchInterface::IsUnitRatio(1.0));
    EXPECT_TRUE(TimeAndPitchInterface::IsUnitRatio(1.0000005));
    EXPECT_TRUE(TimeAndPitchInterface::IsUnitRatio(0.9999995));
    EXPECT_FALSE(TimeAndPitchInterface::IsUnitRatio(1.000002));
}
} // namespace
