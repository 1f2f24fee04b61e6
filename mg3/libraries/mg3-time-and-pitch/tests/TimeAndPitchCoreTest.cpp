#include "TimeAndPitch.h"

#include "SignalTools.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

using namespace testsignals;

namespace {
// Feeds the core the way the stretcher does (input up to the next hop, then everything available)
// until `outputCount` samples per channel came out; reports how much input that took.
struct CoreRun
{
    std::vector<std::vector<float>> output;
    size_t consumed = 0;
};

CoreRun RunCore(quill::TimeAndPitch& core, const std::vector<std::vector<float>>& input, size_t outputCount)
{
    const int C = int(input.size());
    CoreRun run;
    run.output.assign(C, std::vector<float>(outputCount));
    std::vector<float> zeros(1024, 0.0f);
    size_t produced = 0;
    while (produced < outputCount) {
        while (core.AvailableOutput() <= 0) {
            int n = core.InputToNextHop();
            while (n > 0) {
                const int k = std::min(n, 1024);
                const float* in[2];
                std::vector<std::vector<float>> chunk(C, std::vector<float>(k, 0.0f));
                for (int c = 0; c < C; ++c) {
                    for (int i = 0; i < k; ++i) {
                        const size_t at = run.consumed + i;
                        chunk[c][i] = at < input[c].size() ? input[c][at] : 0.0f;
                    }
                    in[c] = chunk[c].data();
                }
                core.PushInput(in, k);
                run.consumed += k;
                n -= k;
            }
        }
        const int k = int(std::min<size_t>({ size_t(core.AvailableOutput()), 1024, outputCount - produced }));
        float* out[2];
        for (int c = 0; c < C; ++c) {
            out[c] = run.output[c].data() + produced;
        }
        core.PopOutput(out, k);
        produced += k;
    }
    return run;
}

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

TEST(TimeAndPitchCore, hopSizesFollowTheOverallRatio)
{
    struct Case
    {
        double stretch, pitch;
        int inputToFirstHop, synthesisHop;
    };
    // One hop is always N / 4; the other is N / 4 scaled by the overall ratio.
    const Case cases[] = {
        { 1, 1, 1025, 1024 },
        { 2, 1, 513, 1024 },
        { 0.5, 1, 1025, 512 },
        { 1, 2, 513, 1024 },
    };
    for (const auto& c : cases) {
        quill::TimeAndPitch core(4096, true, {});
        core.Prepare(1, 1024);
        core.SetRatios(c.stretch, c.pitch);
        EXPECT_EQ(core.InputToNextHop(), c.inputToFirstHop) << c.stretch << " " << c.pitch;
        // Push one sample at a time until the first hop has run.
        const float one = 0.25f;
        const float* in[1] = { &one };
        int pushed = 0;
        while (core.AvailableOutput() == 0) {
            core.PushInput(in, 1);
            ++pushed;
        }
        EXPECT_EQ(core.AvailableOutput(), c.synthesisHop);
        // The resampler reads pitch-factor input samples per resampled one.
        EXPECT_NEAR(pushed, (c.inputToFirstHop - 1) * c.pitch, c.pitch + 1) << c.stretch << " " << c.pitch;
    }
}

TEST(TimeAndPitchCore, fractionalHopsAverageToTheExactHop)
{
    quill::TimeAndPitch core(4096, true, {});
    core.Prepare(1, 1024);
    core.SetRatios(3, 1); // analysis hop 4096 / 12 = 341.33...
    const float x = 0.1f;
    const float* in[1] = { &x };
    std::vector<float> sink(1024);
    float* out[1] = { sink.data() };
    std::vector<int> gaps;
    int sinceHop = 0;
    while (gaps.size() < 30) {
        const int before = core.AvailableOutput();
        core.PushInput(in, 1);
        ++sinceHop;
        if (core.AvailableOutput() != before) {
            gaps.push_back(sinceHop);
            sinceHop = 0;
            core.PopOutput(out, core.AvailableOutput());
        }
    }
    int total = 0;
    for (size_t i = 1; i < gaps.size(); ++i) {
        EXPECT_TRUE(gaps[i] == 341 || gaps[i] == 342) << gaps[i];
        total += gaps[i];
    }
    EXPECT_NEAR(total / double(gaps.size() - 1), 4096.0 / 12, 0.05);
}

TEST(TimeAndPitchCore, latencies)
{
    quill::TimeAndPitch big(4096, true, {}), small(2048, true, {});
    EXPECT_EQ(big.BaseLatency(), 3076);
    EXPECT_EQ(small.BaseLatency(), 1540);
    EXPECT_EQ(big.LatencyForRatio(1), 3076);
    EXPECT_EQ(big.LatencyForRatio(0.5f), 2563);
    EXPECT_EQ(big.LatencyForRatio(2), 5126);
}

// A core at ratio 1 used to hand out 16/17 of its input (-0.53 dB) and one sample late.
TEST(TimeAndPitchCore, unitRatioPassesTheInputThroughDelayedByTheBaseLatency)
{
    for (int C : { 1, 2 }) {
        quill::TimeAndPitch core(4096, true, {});
        core.Prepare(C, 1024);
        core.SetRatios(1, 1);
        std::vector<std::vector<float>> input;
        for (int c = 0; c < C; ++c) {
            input.push_back(Noise(30000, 3 + c));
        }
        const auto run = RunCore(core, input, 25000);
        const int latency = core.BaseLatency();
        for (int c = 0; c < C; ++c) {
            // Four frames overlap everywhere from three quarters of a frame on; the input starts later.
            for (size_t o = latency; o < 25000; ++o) {
                ASSERT_NEAR(run.output[c][o], input[c][o - latency], 2e-6) << "channel " << c << " sample " << o;
            }
            // Before that the thin window sum attenuates, never amplifies.
            for (size_t o = 0; o < 3072; ++o) {
                ASSERT_LE(std::abs(run.output[c][o]), 0.5f + 1e-6f);
            }
        }
    }
}

TEST(TimeAndPitchCore, stretchKeepsPitchAndScalesDuration)
{
    const double rate = 44100;
    struct Case
    {
        double stretch, pitch;
    };
    for (const Case c : { Case { 2, 1 }, Case { 0.5, 1 }, Case { 1, 2 }, Case { 1, 0.75 }, Case { 1.5, 1.25 } }) {
        quill::TimeAndPitch core(4096, true, {});
        core.Prepare(1, 1024);
        core.SetRatios(c.stretch, c.pitch);
        const auto input = Sine(440, rate, 400000);
        const size_t outputCount = 80000;
        const auto run = RunCore(core, { input }, outputCount);
        // Input consumed per output sample is 1 / stretch.
        EXPECT_NEAR(double(run.consumed) / outputCount, 1 / c.stretch, 0.05 / c.stretch) << c.stretch << " " << c.pitch;
        const float* steady = run.output[0].data() + 10000;
        EXPECT_NEAR(ZeroCrossingFrequency(steady, 60000, rate), 440 * c.pitch, 440 * c.pitch * 0.003)
            << c.stretch << " " << c.pitch;
        EXPECT_NEAR(Rms(steady, 60000), 0.5 / std::sqrt(2.0), 0.05) << c.stretch << " " << c.pitch;
    }
}

TEST(TimeAndPitchCore, identicalStereoChannelsStayIdentical)
{
    quill::TimeAndPitch core(2048, true, {});
    core.Prepare(2, 1024);
    core.SetRatios(1.3, 0.8);
    const auto x = Noise(50000, 5);
    const auto run = RunCore(core, { x, x }, 40000);
    for (size_t i = 0; i < 40000; ++i) {
        ASSERT_EQ(run.output[0][i], run.output[1][i]) << i;
    }
    EXPECT_GT(Rms(run.output[0].data() + 5000, 30000), 0.1);
}

TEST(TimeAndPitchCore, timbreCallbackRunsOncePerVocoderHopWithTheInverseFactor)
{
    int calls = 0;
    double lastFactor = 0;
    quill::TimeAndPitch core(2048, true, [&](double factor, std::complex<float>* spectrum, const float* power) {
        ++calls;
        lastFactor = factor;
        EXPECT_FLOAT_EQ(power[10], std::norm(spectrum[10]));
    });
    core.Prepare(1, 1024);
    core.SetRatios(1, 2);
    RunCore(core, { Sine(300, 44100, 20000) }, 10000);
    EXPECT_GT(calls, 10);
    EXPECT_DOUBLE_EQ(lastFactor, 0.5);

    // The identity path needs no spectrum.
    calls = 0;
    quill::TimeAndPitch unit(2048, true, [&](double, std::complex<float>*, const float*) { ++calls; });
    unit.Prepare(1, 1024);
    unit.SetRatios(1, 1);
    RunCore(unit, { Sine(300, 44100, 20000) }, 10000);
    EXPECT_EQ(calls, 0);
}

TEST(TimeAndPitchCore, shiftPitchInPlaceAndPopOfNothing)
{
    quill::TimeAndPitch core(2048, true, {});
    core.Prepare(1, 1024);
    // Popping nothing changes nothing.
    core.SetRatios(1, 1);
    float* none[1] = { nullptr };
    core.PopOutput(none, 0);
    EXPECT_EQ(core.AvailableOutput(), 0);
    EXPECT_EQ(core.InputToNextHop(), 513);

    auto block = Sine(1000, 44100, 1024);
    float* io[1] = { block.data() };
    // After the pipe is primed, each block in gives one block out.
    for (int i = 0; i < 8; ++i) {
        core.SetRatios(1, 1);
        core.PushInput(io, 1024);
        if (core.AvailableOutput() >= 1024) {
            break;
        }
    }
    ASSERT_GE(core.AvailableOutput(), 1024);
    core.PopOutput(io, core.AvailableOutput() - 1024);
    core.ShiftPitchInPlace(io, 1024, 1.0);
    EXPECT_GE(core.AvailableOutput(), 0);
}

TEST(TimeAndPitchCore, halfSwapRotatesByHalf)
{
    float v[6] = { 0, 1, 2, 3, 4, 5 };
    quill::HalfSwap(v, 6);
    EXPECT_EQ(std::vector<float>(v, v + 6), (std::vector<float> { 3, 4, 5, 0, 1, 2 }));
}
} // namespace

namespace {
std::vector<float> ShiftedSine(double pitch, bool reduceImaging)
{
    quill::TimeAndPitch core(4096, reduceImaging, {});
    core.Prepare(1, 1024);
    core.SetRatios(1, pitch);
    return RunCore(core, { Sine(440, 44100, 100000) }, 60000).output[0];
}

TEST(TimeAndPitchCore, imagingReductionOnlyTouchesTheImageBandOfDownwardShifts)
{
    // Upwards it never runs.
    EXPECT_EQ(ShiftedSine(2, true), ShiftedSine(2, false));

    // Downwards it scrambles only the faint images above the resampled band: the tone is untouched.
    const auto on = ShiftedSine(0.5, true), off = ShiftedSine(0.5, false);
    std::vector<float> difference(on.size());
    for (size_t i = 0; i < on.size(); ++i) {
        difference[i] = on[i] - off[i];
    }
    const double signal = Rms(on.data() + 10000, 50000);
    const double changed = Rms(difference.data() + 10000, 50000);
    EXPECT_GT(changed, 0.0);
    EXPECT_LT(changed, 0.01 * signal);
    EXPECT_NEAR(ZeroCrossingFrequency(on.data() + 10000, 50000, 44100), 220, 0.5);
}
} // namespace
