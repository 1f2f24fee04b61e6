#include "Dither.h"
#include "Resample.h"

#include "FailedChecks.h"
#include "IniSettings.h"
#include "Prefs.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <vector>

namespace {
// The text stored under a key, as the settings file holds it
wxString StoredText(testsupport::InstalledIniSettings& settings, const wxString& key)
{
    wxString value;
    settings.Store().Read(key, &value);
    return value;
}
std::vector<float> Sine(size_t n, double frequency, double rate, double amplitude = 0.5)
{
    std::vector<float> v(n);
    for (size_t i = 0; i < n; ++i)
        v[i] = static_cast<float>(amplitude * std::sin(2 * M_PI * frequency * i / rate));
    return v;
}

// Feeds the input in blocks of the given size with one factor, then drains to the end
std::vector<float> ResampleAll(Resample& resample, const std::vector<float>& input, size_t block, double factor = 1.0)
{
    std::vector<float> output;
    std::vector<float> out(4096);
    size_t position = 0;
    while (position < input.size()) {
        const size_t length = std::min(block, input.size() - position);
        const auto [used, produced]
            = resample.Process(factor, input.data() + position, length, false, out.data(), out.size());
        position += used;
        output.insert(output.end(), out.begin(), out.begin() + produced);
    }
    for (;;) {
        const auto [used, produced] = resample.Process(factor, nullptr, 0, true, out.data(), out.size());
        if (produced == 0)
            break;
        output.insert(output.end(), out.begin(), out.begin() + produced);
    }
    return output;
}

// Frequency from the rising zero crossings of the middle part, interpolated between samples
double MeasuredFrequency(const std::vector<float>& signal, double rate)
{
    const size_t from = signal.size() / 4, to = 3 * signal.size() / 4;
    double first = -1, last = -1;
    int crossings = 0;
    for (size_t i = from; i + 1 < to; ++i) {
        if (signal[i] <= 0 && signal[i + 1] > 0) {
            const double t = i + signal[i] / (signal[i] - signal[i + 1]);
            if (first < 0)
                first = t;
            last = t;
            ++crossings;
        }
    }
    return (crossings - 1) * rate / (last - first);
}

// Power of a frequency in the middle part of a signal, relative to full-scale sine, in dB
double LevelDb(const std::vector<float>& signal, double frequency, double rate)
{
    const size_t from = signal.size() / 4, to = 3 * signal.size() / 4;
    double re = 0, im = 0;
    for (size_t i = from; i < to; ++i) {
        re += signal[i] * std::cos(2 * M_PI * frequency * i / rate);
        im += signal[i] * std::sin(2 * M_PI * frequency * i / rate);
    }
    return 20 * std::log10(2 * std::hypot(re, im) / (to - from));
}

class ResampleTest : public testing::Test
{
protected:
    testsupport::InstalledIniSettings settings;
};
} // namespace

TEST_F(ResampleTest, FixedRatioAtBestQualityKeepsPitchAndLength)
{
    Resample resample { true, 48000.0 / 44100, 48000.0 / 44100 };
    const auto input = Sine(44100, 1000, 44100);
    const auto output = ResampleAll(resample, input, 1000);
    EXPECT_NEAR(static_cast<double>(output.size()), 48000, 1);
    EXPECT_NEAR(MeasuredFrequency(output, 48000), 1000, 0.01);
    EXPECT_NEAR(LevelDb(output, 1000, 48000), 20 * std::log10(0.5), 0.01);
}

// soxr keeps the filter history: block boundaries leave no trace
TEST_F(ResampleTest, BlocksJoinWithoutGaps)
{
    const auto input = Sine(20000, 3000, 48000);
    Resample whole { true, 44100.0 / 48000, 44100.0 / 48000 };
    Resample inBlocks { true, 44100.0 / 48000, 44100.0 / 48000 };
    const auto a = ResampleAll(whole, input, input.size());
    const auto b = ResampleAll(inBlocks, input, 333);
    ASSERT_EQ(a.size(), b.size());
    for (size_t i = 0; i < a.size(); ++i)
        ASSERT_NEAR(a[i], b[i], 1e-6) << i;
}

// A fixed-ratio resampler ignores the factor given to Process
TEST_F(ResampleTest, FixedRatioIgnoresTheFactorPassed)
{
    Resample::FastMethodSetting.WriteInt(0);
    Resample resample { false, 2.0, 2.0 };
    const auto output = ResampleAll(resample, Sine(10000, 500, 22050), 512, 0.5);
    EXPECT_NEAR(static_cast<double>(output.size()), 20000, 2);
    EXPECT_NEAR(MeasuredFrequency(output, 44100), 500, 0.05);
}

TEST_F(ResampleTest, VariableRatioFollowsTheFactorOfEachCall)
{
    Resample resample { true, 0.5, 2.0 };
    const auto input = Sine(40000, 1000, 44100);
    const auto same = ResampleAll(resample, input, 1024, 1.0);
    EXPECT_NEAR(static_cast<double>(same.size()), 40000, 2);
    EXPECT_NEAR(MeasuredFrequency(same, 44100), 1000, 0.05);

    Resample doubling { true, 0.5, 2.0 };
    const auto doubled = ResampleAll(doubling, input, 1024, 2.0);
    EXPECT_NEAR(static_cast<double>(doubled.size()), 80000, 50);
    EXPECT_NEAR(MeasuredFrequency(doubled, 44100), 500, 0.05);
}

// A call without input that ends the stream hands out what the filter still holds
TEST_F(ResampleTest, FlushDeliversTheHeldSamples)
{
    Resample resample { true, 1.5, 1.5 };
    const auto input = Sine(3000, 440, 44100);
    std::vector<float> out(10000);
    const auto [used, produced] = resample.Process(1.0, input.data(), input.size(), false, out.data(), out.size());
    EXPECT_EQ(used, input.size());
    EXPECT_LT(produced, 4500u);
    size_t total = produced;
    for (;;) {
        const auto [u, p] = resample.Process(1.0, nullptr, 0, true, out.data(), 100);
        EXPECT_EQ(u, 0u);
        if (p == 0)
            break;
        total += p;
    }
    EXPECT_EQ(total, 4500u);
}

// The quality choice picks the recipe: a tone above the new Nyquist frequency leaves almost no
// alias at the best quality, a clearly audible one with the quick cubic recipe
TEST_F(ResampleTest, QualityChoiceSelectsTheRecipe)
{
    const auto input = Sine(48000, 23000, 48000);
    auto aliasLevel = [&](int method) {
        Resample::BestMethodSetting.WriteInt(method);
        Resample resample { true, 44100.0 / 48000, 44100.0 / 48000 };
        return LevelDb(ResampleAll(resample, input, 4096), 44100 - 23000, 44100);
    };
    EXPECT_LT(aliasLevel(3), -120);
    EXPECT_GT(aliasLevel(0), -60);
}

// soxr refuses a zero output rate: the failure is reported, and the resampler takes its input and
// gives nothing, so callers that feed until the input is used, or drain until nothing comes, finish
TEST_F(ResampleTest, UnusableRatioIsReportedAndProducesNothing)
{
    FailedChecks checks;
    Resample broken { true, 0.0, 0.0 };
    EXPECT_EQ(checks.conditions().size(), 1u);
    const auto input = Sine(100, 440, 44100);
    std::vector<float> out(100, 7.0f);
    EXPECT_EQ(broken.Process(1.0, input.data(), input.size(), false, out.data(), out.size()),
        std::make_pair(size_t { 100 }, size_t { 0 }));
    EXPECT_EQ(
        broken.Process(1.0, nullptr, 0, true, out.data(), out.size()), std::make_pair(size_t { 0 }, size_t { 0 }));
    EXPECT_EQ(out, std::vector<float>(100, 7.0f));
}

TEST_F(ResampleTest, BothMethodsDefaultToBestQuality)
{
    EXPECT_EQ(Resample::FastMethodSetting.ReadInt(), 3);
    EXPECT_EQ(Resample::BestMethodSetting.ReadInt(), 3);
    EXPECT_EQ(Resample::FastMethodSetting.Read(), wxT("BestQuality"));
}

// An integer stored under an old key is taken over by the choice. Migration happens once per
// process, so each check runs in a fresh copy of this program.
TEST(QualitySettings, OldKeysAreMigrated)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            testsupport::InstalledIniSettings settings;
            settings.Store().Write(wxT("/Quality/LibsoxrSampleRateConverter"), 1);
            settings.Store().Write(wxT("/Quality/LibsoxrHQSampleRateConverter"), 2);
            const bool migrated = Resample::FastMethodSetting.Read() == wxT("MediumQuality")
                && Resample::BestMethodSetting.ReadInt() == 2
                && StoredText(settings, wxT("/Quality/LibsoxrSampleRateConverterChoice")) == wxT("MediumQuality");
            std::exit(migrated ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
    EXPECT_EXIT(
        {
            testsupport::InstalledIniSettings settings;
            settings.Store().Write(wxT("Quality/DitherAlgorithm"), 2);
            settings.Store().Write(wxT("Quality/HQDitherAlgorithm"), 1);
            RefreshDefaultDithers();
            std::exit(LowQualityDither == DitherType::triangle && HighQualityDither == DitherType::rectangle ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
}
