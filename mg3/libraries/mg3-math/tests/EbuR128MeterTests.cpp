#include "EbuR128Meter.h"

#include <ebur128.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace {
// Interleaved frames
struct Signal
{
    double rate;
    size_t channels;
    std::vector<float> samples;
};

using Generator = std::function<float(size_t frame, size_t channel, double rate)>;

Signal Make(double rate, size_t channels, double seconds, const Generator& generate)
{
    Signal s { rate, channels, {} };
    const auto frames = static_cast<size_t>(seconds * rate);
    s.samples.resize(frames * channels);
    for (size_t f = 0; f < frames; ++f)
        for (size_t c = 0; c < channels; ++c)
            s.samples[f * channels + c] = generate(f, c, rate);
    return s;
}

double OurLufs(const Signal& s)
{
    EbuR128Meter meter { s.rate, s.channels };
    const size_t frames = s.samples.size() / s.channels;
    for (size_t f = 0; f < frames; ++f) {
        for (size_t c = 0; c < s.channels; ++c)
            meter.ProcessChannelSample(s.samples[f * s.channels + c], c);
        meter.AdvanceFrame();
    }
    const double meanSquare = meter.IntegratedLoudness();
    return meanSquare > 0 ? 10 * std::log10(meanSquare) : -HUGE_VAL;
}

double ReferenceLufs(const Signal& s)
{
    ebur128_state* state
        = ebur128_init(static_cast<unsigned>(s.channels), static_cast<unsigned long>(s.rate), EBUR128_MODE_I);
    ebur128_add_frames_float(state, s.samples.data(), s.samples.size() / s.channels);
    double lufs = 0;
    ebur128_loudness_global(state, &lufs);
    ebur128_destroy(&state);
    return lufs;
}

float Sine(size_t frame, double rate, double frequency, double amplitude)
{
    return static_cast<float>(amplitude * std::sin(2 * M_PI * frequency * frame / rate));
}

// Repeatable white noise, uniform in [-1, 1)
float Noise(size_t frame, size_t channel)
{
    std::uint64_t x = (frame * 2 + channel + 1) * 0x9E3779B97F4A7C15ull;
    x ^= x >> 31;
    x *= 0xBF58476D1CE4E5B9ull;
    x ^= x >> 29;
    return static_cast<float>(static_cast<double>(x >> 11) * 0x1p-52 - 1.0);
}

struct Case
{
    std::string name;
    double rate;
    size_t channels;
    double seconds;
    Generator generate;
};

void PrintTo(const Case& c, std::ostream* os)
{
    *os << c.name;
}
} // namespace

class LoudnessAgainstReference : public testing::TestWithParam<Case>
{
};

TEST_P(LoudnessAgainstReference, MatchesWithinATenthOfALoudnessUnit)
{
    const auto& c = GetParam();
    const auto signal = Make(c.rate, c.channels, c.seconds, c.generate);
    const double reference = ReferenceLufs(signal);
    ASSERT_TRUE(std::isfinite(reference));
    EXPECT_NEAR(OurLufs(signal), reference, 0.1);
}

INSTANTIATE_TEST_SUITE_P(Signals, LoudnessAgainstReference,
    testing::Values(
        Case { "FullScaleSineMono", 48000, 1, 5, [](size_t f, size_t, double r) { return Sine(f, r, 1000, 1.0); } },
        Case { "FullScaleSineStereo", 48000, 2, 5, [](size_t f, size_t, double r) { return Sine(f, r, 1000, 1.0); } },
        // Blocks louder than -0.7 LUFS must be measured, not dropped as if silent
        Case { "LoudStereoNoise", 44100, 2, 6, [](size_t f, size_t c, double) { return Noise(f, c); } },
        Case { "LoudStereoHighSine", 44100, 2, 4,
            [](size_t f, size_t c, double r) { return Sine(f, r, 6000 + 500 * c, 1.0); } },
        Case { "BeyondFullScaleStereo", 48000, 2, 3,
            [](size_t f, size_t c, double r) { return Sine(f, r, 3000, 4.0) + 0.1f * Noise(f, c); } },
        Case { "QuietNoiseStereo", 44100, 2, 10, [](size_t f, size_t c, double) { return 0.03f * Noise(f, c); } },
        // A loud passage then a quiet one: the relative gate leaves the quiet blocks out
        Case { "LoudThenQuiet", 48000, 2, 20,
            [](size_t f, size_t c, double r) { return f < 10 * r ? 0.5f * Noise(f, c) : Sine(f, r, 440, 0.005); } },
        // Every block between -70 and -60 LUFS: the relative gate falls below the absolute one
        Case { "AllBlocksNearTheAbsoluteGate", 48000, 1, 8,
            [](size_t f, size_t, double r) { return Sine(f, r, 1000, f < 4 * r ? 0.0005 : 0.0012); } },
        Case { "LowRate", 11025, 1, 6, [](size_t f, size_t, double r) { return Sine(f, r, 500, 0.3); } },
        Case { "SineStartingInSilence", 44100, 2, 7,
            [](size_t f, size_t, double r) { return f < 2 * r ? 0.0f : Sine(f, r, 2000, 0.25); } }),
    [](const testing::TestParamInfo<Case>& info) { return info.param.name; });

TEST(EbuR128Meter, FullScaleSineLevels)
{
    const auto mono = Make(48000, 1, 3, [](size_t f, size_t, double r) { return Sine(f, r, 1000, 1.0); });
    EXPECT_NEAR(OurLufs(mono), -3.0, 0.05);
    const auto stereo = Make(48000, 2, 3, [](size_t f, size_t, double r) { return Sine(f, r, 1000, 1.0); });
    EXPECT_NEAR(OurLufs(stereo) - OurLufs(mono), 10 * std::log10(2.0), 0.01);
}

// Less than one 400 ms block is measured as the partial block that there is
TEST(EbuR128Meter, ShortAudioGivesThePartialBlock)
{
    const auto shortSine = Make(44100, 1, 0.2, [](size_t f, size_t, double r) { return Sine(f, r, 1000, 1.0); });
    EXPECT_NEAR(OurLufs(shortSine), -3.0, 0.2);
}

TEST(EbuR128Meter, SilenceAndNothingGiveZero)
{
    EbuR128Meter empty { 48000, 2 };
    EXPECT_EQ(empty.IntegratedLoudness(), 0);

    EbuR128Meter silent { 48000, 2 };
    for (int f = 0; f < 48000; ++f) {
        silent.ProcessChannelSample(0, 0);
        silent.ProcessChannelSample(0, 1);
        silent.AdvanceFrame();
    }
    EXPECT_EQ(silent.IntegratedLoudness(), 0);

    // Below the absolute gate counts as silence too
    const auto faint = Make(48000, 1, 2, [](size_t f, size_t, double r) { return Sine(f, r, 1000, 1e-5); });
    EXPECT_EQ(OurLufs(faint), -HUGE_VAL);
}

// Reading the result does not end the measurement
TEST(EbuR128Meter, ResultCanBeReadWhileMeasuring)
{
    const auto signal
        = Make(48000, 1, 4, [](size_t f, size_t, double r) { return Sine(f, r, 1000, f < 2 * r ? 0.1 : 0.4); });
    EbuR128Meter meter { 48000, 1 };
    for (size_t f = 0; f < signal.samples.size(); ++f) {
        meter.ProcessChannelSample(signal.samples[f], 0);
        meter.AdvanceFrame();
        if (f == 2 * 48000) {
            EXPECT_NEAR(10 * std::log10(meter.IntegratedLoudness()), 20 * std::log10(0.1) - 3.0, 0.1);
        }
    }
    EXPECT_NEAR(10 * std::log10(meter.IntegratedLoudness()), ReferenceLufs(signal), 0.1);
}
