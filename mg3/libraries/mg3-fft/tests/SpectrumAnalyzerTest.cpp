#include "SpectrumAnalyzer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {
std::vector<float> Sine(double frequency, double rate, size_t n, double amplitude = 1.0)
{
    std::vector<float> v(n);
    for (size_t i = 0; i < n; ++i) {
        v[i] = float(amplitude * std::sin(2 * M_PI * frequency * double(i) / rate));
    }
    return v;
}

TEST(SpectrumAnalyzer, refusesBadArgumentsAndStaysEmpty)
{
    SpectrumAnalyzer analyzer;
    const auto x = Sine(1000, 44100, 300000);
    ASSERT_TRUE(analyzer.Calculate(SpectrumAnalyzer::Spectrum, eWinFuncHann, 1024, 44100, x.data(), x.size()));
    struct Case
    {
        int algorithm, window;
        size_t size, length;
    };
    for (const Case c : { Case { 0, 3, 16, 1000 }, Case { 0, 3, 262144, 300000 }, Case { 5, 3, 1024, 5000 },
             Case { -1, 3, 1024, 5000 }, Case { 0, 10, 1024, 5000 }, Case { 0, 3, 1024, 1023 } }) {
        EXPECT_FALSE(
            analyzer.Calculate(SpectrumAnalyzer::Algorithm(c.algorithm), c.window, c.size, 44100, x.data(), c.length));
        EXPECT_EQ(analyzer.ProcessedSize(), 0);
        float y = 5;
        EXPECT_EQ(analyzer.FindPeak(100, &y), 0.0f);
        EXPECT_EQ(y, 0.0f);
    }
    // Exactly one window of the smallest size.
    int progressCalls = 0;
    EXPECT_TRUE(analyzer.Calculate(SpectrumAnalyzer::Spectrum, eWinFuncHann, 32, 44100, x.data(), 32, nullptr, nullptr,
        [&](int64_t, int64_t total) {
            ++progressCalls;
            EXPECT_EQ(total, 32);
        }));
    EXPECT_EQ(progressCalls, 1);
    EXPECT_EQ(analyzer.ProcessedSize(), 16);
}

TEST(SpectrumAnalyzer, fullScaleSineReadsZeroDecibelsAndItsPeakIsFound)
{
    const double rate = 44100;
    const size_t W = 1024;
    const double bin = 100;
    const auto x = Sine(bin * rate / W, rate, 20 * W);
    SpectrumAnalyzer analyzer;
    float lo = 0, hi = 0;
    ASSERT_TRUE(
        analyzer.Calculate(SpectrumAnalyzer::Spectrum, eWinFuncRectangular, W, rate, x.data(), x.size(), &lo, &hi));
    EXPECT_NEAR(analyzer.Processed()[100], 0.0, 0.01);
    EXPECT_NEAR(hi, 0.0, 0.01);
    EXPECT_LT(lo, -60);

    // With a Hann window the neighbours are smooth; the cubic through the bins around the peak places it
    // within half a bin and reads about 0 dB.
    ASSERT_TRUE(analyzer.Calculate(SpectrumAnalyzer::Spectrum, eWinFuncHann, W, rate, x.data(), x.size()));
    float y = 0;
    EXPECT_NEAR(analyzer.FindPeak(4200, &y), bin * rate / W, 0.5 * rate / W);
    EXPECT_NEAR(y, 0.0, 2.0);
    EXPECT_NEAR(analyzer.ValueBetween(float(99.9 * rate / W), float(100.1 * rate / W)), 0.0, 0.1);
    const float band = analyzer.ValueBetween(float(98 * rate / W), float(102 * rate / W));
    EXPECT_LT(band, -1.0f);
    EXPECT_GT(band, -30.0f);
    EXPECT_LT(analyzer.ValueBetween(10000, 12000), -40);
}

TEST(SpectrumAnalyzer, autocorrelationsPeakAtThePeriod)
{
    const double rate = 8000;
    const auto x = Sine(200, rate, 16384); // period 40 samples = 5 ms
    for (auto algorithm : { SpectrumAnalyzer::Autocorrelation, SpectrumAnalyzer::CubeRootAutocorrelation,
             SpectrumAnalyzer::EnhancedAutocorrelation }) {
        SpectrumAnalyzer analyzer;
        float lo, hi;
        ASSERT_TRUE(analyzer.Calculate(algorithm, eWinFuncHann, 2048, rate, x.data(), x.size(), &lo, &hi));
        EXPECT_EQ(hi, analyzer.Processed()[0] > 0 ? std::max(hi, analyzer.Processed()[0]) : hi);
        EXPECT_NEAR(analyzer.FindPeak(0.004f, nullptr), 0.005, 0.0002) << algorithm;
    }
    SpectrumAnalyzer cepstrum;
    EXPECT_TRUE(cepstrum.Calculate(SpectrumAnalyzer::Cepstrum, eWinFuncHann, 2048, rate, x.data(), x.size()));
}

TEST(ComputeAveragedSpectrum, spectrumInDecibelsAndPitchByAutocorrelation)
{
    const size_t W = 512;
    std::vector<float> out(W / 2, -1.0f);
    EXPECT_FALSE(ComputeAveragedSpectrum(nullptr, W - 1, W, out.data(), false, eWinFuncHann));
    EXPECT_TRUE(ComputeAveragedSpectrum(nullptr, W, W, out.data(), false, eWinFuncHann));

    // Silence: empty bins read 0, not minus infinity.
    std::vector<float> silence(4 * W, 0.0f);
    ASSERT_TRUE(ComputeAveragedSpectrum(silence.data(), silence.size(), W, out.data(), false, eWinFuncHann));
    for (float v : out) {
        ASSERT_EQ(v, 0.0f);
    }

    const auto x = Sine(64.0 * 8000 / W, 8000, 8 * W);
    ASSERT_TRUE(ComputeAveragedSpectrum(x.data(), x.size(), W, out.data(), false, eWinFuncHann));
    EXPECT_EQ(std::max_element(out.begin(), out.end()) - out.begin(), 64);

    // Autocorrelation, reversed: the lag of one period (8 samples) sits at half - 1 - 8.
    ASSERT_TRUE(ComputeAveragedSpectrum(x.data(), x.size(), W, out.data(), true, eWinFuncHann));
    const auto best = std::max_element(out.begin(), out.end() - 2) - out.begin();
    EXPECT_EQ(best, long(W / 2 - 1 - 8));
}

TEST(CubicFunctions, interpolationAndPeak)
{
    float maxOut = -5;
    EXPECT_NEAR(CubicPeak(0, 1, 2, 0, maxOut), 2.0f, 0.2f);
    EXPECT_NEAR(maxOut, 2.0f, 0.2f);
    maxOut = 7;
    EXPECT_EQ(CubicPeak(0, 1, 1.5f, 3, maxOut), -1.0f);
    EXPECT_EQ(maxOut, 7.0f);
    for (int i = 0; i < 4; ++i) {
        const float y[4] = { 1, -2, 5, 3 };
        EXPECT_NEAR(CubicInterpolate(y[0], y[1], y[2], y[3], float(i)), y[i], 1e-5);
    }
}
} // namespace
