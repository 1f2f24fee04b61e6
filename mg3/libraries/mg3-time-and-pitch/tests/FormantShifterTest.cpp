#include "FormantShifter.h"
#include "QuillTimeAndPitch.h"
#include "TimeAndPitchTuning.h"

#include "SignalTools.h"
#include "VectorSource.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

namespace {
// Spectrum and power of a Hann-windowed noise frame.
struct Frame
{
    explicit Frame(int N)
        : fft(N)
        , time(1, N)
        , spectrum(1, N / 2 + 1)
        , power(N / 2 + 1)
    {
        std::mt19937 gen(N);
        std::uniform_real_distribution<float> dist(-1, 1);
        for (int i = 0; i < N; ++i) {
            time[0][i] = dist(gen) * (0.5f - 0.5f * std::cos(2 * float(M_PI) * i / N));
        }
        fft.Forward(time, spectrum);
        for (int j = 0; j <= N / 2; ++j) {
            power[j] = std::norm(spectrum[0][j]);
        }
    }
    RealFft fft;
    ChannelFrames time;
    ChannelSpectra spectrum;
    std::vector<float> power;
};

TEST(FormantShifter, unitFactorLeavesTheSpectrum)
{
    const int N = 2048;
    Frame frame(N);
    std::vector<std::complex<float>> original(frame.spectrum[0], frame.spectrum[0] + N / 2 + 1);
    DummyFormantShifterLogger logger;
    FormantShifter shifter(44100, 0.002, logger);
    shifter.Configure(N);
    shifter.Process(frame.power.data(), frame.spectrum[0], 1.0);
    for (int j = 0; j <= N / 2; ++j) {
        ASSERT_NEAR(std::abs(frame.spectrum[0][j] - original[j]), 0, 1e-5 * std::abs(original[j]) + 1e-12) << j;
    }
}

TEST(FormantShifter, octaveUpReshapesOnlyTheLowBins)
{
    const int N = 2048, B = N / 2 + 1;
    Frame frame(N);
    std::vector<std::complex<float>> original(frame.spectrum[0], frame.spectrum[0] + B);
    DummyFormantShifterLogger logger;
    FormantShifter shifter(44100, 0.002, logger);
    shifter.Configure(N);
    shifter.Process(frame.power.data(), frame.spectrum[0], 0.5);
    int changed = 0;
    for (int j = 0; j < B; ++j) {
        if (j >= 512) {
            ASSERT_EQ(frame.spectrum[0][j], original[j]) << j; // weight 1 above B / pitch
        } else {
            changed += frame.spectrum[0][j] != original[j];
            // Phases stay; only magnitudes are weighted (by at most 100).
            if (std::abs(original[j]) > 1e-3f && std::abs(frame.spectrum[0][j]) > 1e-3f) {
                ASSERT_NEAR(std::arg(frame.spectrum[0][j] / original[j]), 0, 1e-3) << j;
            }
            ASSERT_LE(std::abs(frame.spectrum[0][j]), 100.001f * std::abs(original[j])) << j;
        }
    }
    EXPECT_GT(changed, 400);
}

TEST(FormantShifter, zeroCutOffOrNoFftChangesNothing)
{
    const int N = 1024;
    for (int mode = 0; mode < 3; ++mode) {
        Frame frame(N);
        std::vector<std::complex<float>> original(frame.spectrum[0], frame.spectrum[0] + N / 2 + 1);
        DummyFormantShifterLogger logger;
        FormantShifter shifter(44100, mode == 0 ? 0.0 : 0.002, logger);
        if (mode != 1) {
            shifter.Configure(N);
        }
        if (mode == 2) {
            shifter.Disable();
        }
        shifter.Process(frame.power.data(), frame.spectrum[0], 0.7);
        EXPECT_TRUE(std::equal(original.begin(), original.end(), frame.spectrum[0])) << mode;
    }
}

// Harmonics of 150 Hz under one formant at 1 kHz; its power-weighted centroid shows where the formant is.
double FormantCentroid(bool keepFormants, double pitch)
{
    const int rate = 44100;
    const size_t length = 200000;
    std::vector<float> x(length, 0.0f);
    for (int h = 1; h * 150 < 6000; ++h) {
        const double f = h * 150.0;
        const double a = 0.1 * std::exp(-std::pow((f - 1000) / 300, 2));
        for (size_t i = 0; i < length; ++i) {
            x[i] += float(a * std::sin(2 * M_PI * f * double(i) / rate + h));
        }
    }
    VectorSource source({ x });
    QuillTimeAndPitch stretcher(rate, 1, source, { 1, pitch, keepFormants });
    std::vector<float> out(150000);
    float* p[1] = { out.data() };
    stretcher.ProduceSamples(p, out.size());

    const int N = 65536;
    RealFft fft(N);
    ChannelFrames frame(1, N);
    ChannelSpectra spectrum(1, N / 2 + 1);
    for (int i = 0; i < N; ++i) {
        frame[0][i] = out[40000 + i] * float(0.5 - 0.5 * std::cos(2 * M_PI * i / N));
    }
    fft.Forward(frame, spectrum);
    double weighted = 0, total = 0;
    for (int j = 1; j <= N / 2; ++j) {
        const double f = double(j) * rate / N, pw = std::norm(spectrum[0][j]);
        weighted += f * pw;
        total += pw;
    }
    return weighted / total;
}

TEST(FormantShifter, keepsTheFormantWhileThePitchMoves)
{
    const double ratio = std::pow(2.0, 4 / 12.0);
    const double plain = FormantCentroid(false, ratio);
    const double kept = FormantCentroid(true, ratio);
    EXPECT_NEAR(plain, 1000 * ratio, 1000 * ratio * 0.06);
    EXPECT_NEAR(kept, 1000, 80);
}

TEST(FormantShifterLogger, logsOneFrameOnceTheLogSampleIsReached)
{
    std::filesystem::create_directories(TimeAndPitchTuning::Directory());
    const std::string path = TimeAndPitchTuning::Directory() + "/FormantShifterLog.py";
    std::filesystem::remove(path);
    const int N = 512, B = N / 2 + 1;
    {
        FormantShifterLogger logger(22050, 100);
        FormantShifter shifter(22050, 0.002, logger);
        shifter.Configure(N);
        logger.NoteSamples(99);
        EXPECT_FALSE(std::filesystem::exists(path));
        logger.NoteSamples(1);
        ASSERT_TRUE(std::filesystem::exists(path));

        Frame frame(N);
        shifter.Process(frame.power.data(), frame.spectrum[0], 0.8);
        // The logged frame is replaced by a flat spectrum; the file is then closed for good.
        for (int j = 0; j < B; ++j) {
            ASSERT_EQ(frame.spectrum[0][j], std::complex<float>(1, 0));
        }
        Frame next(N);
        const auto before = next.spectrum[0][5];
        logger.NoteSamples(1000);
        shifter.Process(next.power.data(), next.spectrum[0], 0.8);
        EXPECT_NE(next.spectrum[0][5], std::complex<float>(1, 0));
        EXPECT_NE(next.spectrum[0][5], before);
    }
    std::ifstream file(path);
    std::vector<std::string> names;
    std::vector<size_t> counts;
    std::string line;
    while (std::getline(file, line)) {
        names.push_back(line.substr(0, line.find(" = ")));
        counts.push_back(size_t(std::count(line.begin(), line.end(), ',')));
        if (names.size() == 1) {
            EXPECT_EQ(line, "sampleRate = 22050");
        } else if (names.size() == 2) {
            EXPECT_EQ(line, "fftSize = 512");
        } else {
            EXPECT_EQ(line.back(), ']');
        }
    }
    EXPECT_EQ(names,
        (std::vector<std::string> { "sampleRate", "fftSize", "cepstrum", "cepstrumLiftered", "envelope",
            "envelopeResampled", "weights", "magnitude", "weightedMagnitude" }));
    EXPECT_EQ(counts, (std::vector<size_t> { 0, 0, N, N, B, B, B, B, B }));
    std::filesystem::remove(path);
}
} // namespace
