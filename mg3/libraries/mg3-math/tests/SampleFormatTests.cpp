#include "Biquad.h"
#include "Dither.h"
#include "SampleFormat.h"
#include "TranslatableString.h"

#include "FailedChecks.h"
#include "IniSettings.h"
#include "Prefs.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <numeric>
#include <vector>

namespace {
// The text stored under a key, as the settings file holds it
wxString StoredText(testsupport::InstalledIniSettings& settings, const wxString& key)
{
    wxString value;
    settings.Store().Read(key, &value);
    return value;
}
constexpr float NaN = std::numeric_limits<float>::quiet_NaN();
constexpr float Inf = std::numeric_limits<float>::infinity();

// A buffer of raw samples of one format, filled from doubles
struct Samples
{
    sampleFormat format;
    std::vector<char> bytes;

    Samples(sampleFormat f, size_t count)
        : format { f }
        , bytes(count * SAMPLE_SIZE(f))
    { }
    size_t size() const { return bytes.size() / SAMPLE_SIZE(format); }
    void Set(size_t i, double v)
    {
        if (format == int16Sample) {
            auto x = static_cast<std::int16_t>(v);
            std::memcpy(&bytes[i * 2], &x, 2);
        } else if (format == int24Sample) {
            auto x = static_cast<std::int32_t>(v);
            std::memcpy(&bytes[i * 4], &x, 4);
        } else {
            auto x = static_cast<float>(v);
            std::memcpy(&bytes[i * 4], &x, 4);
        }
    }
    double Get(size_t i) const
    {
        if (format == int16Sample) {
            std::int16_t x;
            std::memcpy(&x, &bytes[i * 2], 2);
            return x;
        }
        if (format == int24Sample) {
            std::int32_t x;
            std::memcpy(&x, &bytes[i * 4], 4);
            return x;
        }
        float x;
        std::memcpy(&x, &bytes[i * 4], 4);
        return x;
    }
    char* data() { return bytes.data(); }
};

std::vector<float> LowLevelSine(size_t n, double frequency, double rate, double amplitude)
{
    std::vector<float> v(n);
    for (size_t i = 0; i < n; ++i)
        v[i] = static_cast<float>(amplitude * std::sin(2 * M_PI * frequency * i / rate));
    return v;
}

std::vector<std::int16_t> To16(Dither& dither, DitherType type, const std::vector<float>& in)
{
    std::vector<std::int16_t> out(in.size());
    dither.Apply(type, reinterpret_cast<const char*>(in.data()), floatSample, reinterpret_cast<char*>(out.data()),
        int16Sample, in.size());
    return out;
}
} // namespace

struct ConversionCase
{
    sampleFormat from;
    double value;
    sampleFormat to;
    double expected;
};

class UnditheredConversion : public testing::TestWithParam<ConversionCase>
{
};

// Each value is converted alone and inside a long run, so the vector loops and the scalar tails
// must agree with the rules
TEST_P(UnditheredConversion, ScalesRoundsToEvenAndClips)
{
    const auto& c = GetParam();
    for (size_t length : { size_t { 1 }, size_t { 37 } }) {
        Samples in { c.from, length }, out { c.to, length };
        for (size_t i = 0; i < length; ++i)
            in.Set(i, c.value);
        CopySamples(in.data(), c.from, out.data(), c.to, length, DitherType::none);
        for (size_t i = 0; i < length; ++i)
            ASSERT_EQ(out.Get(i), c.expected) << "length " << length << " index " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(Rules, UnditheredConversion,
    testing::Values(ConversionCase { int16Sample, -32768, floatSample, -1.0 },
        ConversionCase { int16Sample, 16384, floatSample, 0.5 },
        ConversionCase { int24Sample, 4194304, floatSample, 0.5 },
        ConversionCase { int24Sample, -8388608, floatSample, -1.0 },
        ConversionCase { floatSample, 0.25, int16Sample, 8192 },
        ConversionCase { floatSample, 1.0, int16Sample, 32767 },
        ConversionCase { floatSample, -1.0, int16Sample, -32768 },
        ConversionCase { floatSample, 1.7, int16Sample, 32767 },
        ConversionCase { floatSample, -3.0, int16Sample, -32768 },
        ConversionCase { floatSample, 0.5 / 32768, int16Sample, 0 },
        ConversionCase { floatSample, 1.5 / 32768, int16Sample, 2 },
        ConversionCase { floatSample, -2.5 / 32768, int16Sample, -2 },
        ConversionCase { floatSample, Inf, int16Sample, 32767 },
        ConversionCase { floatSample, -Inf, int16Sample, -32768 },
        ConversionCase { floatSample, 1.0, int24Sample, 8388607 },
        ConversionCase { floatSample, -1.0, int24Sample, -8388608 },
        ConversionCase { floatSample, 2.5 / 8388608, int24Sample, 2 },
        ConversionCase { floatSample, 1e30, int24Sample, 8388607 },
        ConversionCase { int24Sample, 8388607, int16Sample, 32767 },
        ConversionCase { int24Sample, -8388608, int16Sample, -32768 },
        ConversionCase { int24Sample, 384, int16Sample, 2 }, ConversionCase { int24Sample, 640, int16Sample, 2 },
        ConversionCase { int24Sample, -384, int16Sample, -2 }, ConversionCase { int16Sample, 1, int24Sample, 256 },
        ConversionCase { int16Sample, -32768, int24Sample, -8388608 },
        ConversionCase { floatSample, 3.0, floatSample, 3.0 }, ConversionCase { int24Sample, 123, int24Sample, 123 }));

// A NaN carries no signal: on every path it converts exactly as silence does
TEST(SampleConversion, NaNConvertsAsSilenceOnEveryPath)
{
    for (auto type : { DitherType::none, DitherType::rectangle, DitherType::triangle, DitherType::shaped }) {
        for (auto to : { int16Sample, int24Sample }) {
            for (unsigned stride : { 1u, 2u }) {
                const size_t n = 41;
                Samples nan { floatSample, n * stride }, silence { floatSample, n * stride };
                for (size_t i = 0; i < n * stride; ++i)
                    nan.Set(i, NaN);
                Samples fromNaN { to, n }, fromSilence { to, n };
                Dither a { 7 }, b { 7 };
                a.Apply(type, nan.data(), floatSample, fromNaN.data(), to, n, stride, 1);
                b.Apply(type, silence.data(), floatSample, fromSilence.data(), to, n, stride, 1);
                EXPECT_EQ(fromNaN.bytes, fromSilence.bytes)
                    << "dither " << static_cast<int>(type) << " format " << to << " stride " << stride;
                if (type == DitherType::none) {
                    for (size_t i = 0; i < n; ++i)
                        EXPECT_EQ(fromNaN.Get(i), 0);
                }
            }
        }
    }
}

TEST(SampleConversion, StridesInterleaveAndDeinterleave)
{
    std::vector<float> stereo { 0.5f, -0.5f, 0.25f, -0.25f, 1.0f, -1.0f };
    std::vector<std::int16_t> left(3);
    CopySamples(reinterpret_cast<const char*>(stereo.data()), floatSample, reinterpret_cast<char*>(left.data()),
        int16Sample, 3, DitherType::none, 2, 1);
    EXPECT_EQ(left, (std::vector<std::int16_t> { 16384, 8192, 32767 }));

    std::vector<float> right(3);
    SamplesToFloats(reinterpret_cast<const char*>(stereo.data()) + sizeof(float), floatSample, right.data(), 3, 2, 1);
    EXPECT_EQ(right, (std::vector<float> { -0.5f, -0.25f, -1.0f }));

    std::vector<std::int16_t> interleaved(6, 7);
    CopySamples(reinterpret_cast<const char*>(left.data()), int16Sample, reinterpret_cast<char*>(interleaved.data()),
        int16Sample, 3, DitherType::shaped, 1, 2);
    EXPECT_EQ(interleaved, (std::vector<std::int16_t> { 16384, 7, 8192, 7, 32767, 7 }));
}

TEST(SampleConversion, BrokenPreconditionsAreReportedAndWriteNothing)
{
    FailedChecks checks;
    std::vector<float> in(4, 0.5f);
    std::vector<std::int16_t> out(4, 99);
    const auto src = reinterpret_cast<const char*>(in.data());
    const auto dst = reinterpret_cast<char*>(out.data());

    Dither dither;
    dither.Apply(static_cast<DitherType>(4), src, floatSample, dst, int16Sample, 4);
    dither.Apply(DitherType::none, src, static_cast<sampleFormat>(0x00040002), dst, int16Sample, 4);
    dither.Apply(DitherType::none, nullptr, floatSample, dst, int16Sample, 4);
    dither.Apply(DitherType::none, src, floatSample, dst, int16Sample, 4, 0, 1);
    EXPECT_EQ(out, std::vector<std::int16_t>(4, 99));
    EXPECT_EQ(checks.conditions(), (std::vector<std::string> { "false", "false", "source", "sourceStride > 0" }));

    // A same-format copy has nothing to dither, so an unknown type does not matter there
    std::vector<float> copy(4);
    dither.Apply(static_cast<DitherType>(4), src, floatSample, reinterpret_cast<char*>(copy.data()), floatSample, 4);
    EXPECT_EQ(copy, in);
    EXPECT_EQ(checks.conditions().size(), 4u);
}

TEST(Dither, RectangleStaysWithinOneStepOfPlainRounding)
{
    std::vector<float> in(20000);
    for (size_t i = 0; i < in.size(); ++i)
        in[i] = static_cast<float>(std::sin(i * 0.001) * 0.9);
    Dither dither;
    const auto dithered = To16(dither, DitherType::rectangle, in);
    const auto plain = To16(dither, DitherType::none, in);
    double meanError = 0;
    for (size_t i = 0; i < in.size(); ++i) {
        ASSERT_LE(std::abs(dithered[i] - plain[i]), 1) << i;
        meanError += dithered[i] - in[i] * 32768.0;
    }
    EXPECT_NEAR(meanError / in.size(), 0.0, 0.02);
}

// The triangle dither is the first difference of uniform noise: with the rounding error added,
// the total error has variance 1/6 + 1/12 and a lag-one correlation of -1/3
TEST(Dither, TriangleNoiseIsTriangularAndHighPass)
{
    const size_t n = 200000;
    std::vector<float> in(n);
    for (size_t i = 0; i < n; ++i)
        in[i] = static_cast<float>(0.3 * std::sin(i * 0.0123457) + 1e-3 * std::sin(i * 1.7));
    Dither dither;
    const auto out = To16(dither, DitherType::triangle, in);
    std::vector<double> error(n);
    for (size_t i = 0; i < n; ++i)
        error[i] = out[i] - static_cast<double>(in[i]) * 32768.0;
    double variance = 0, lagOne = 0, largest = 0;
    for (size_t i = 0; i < n; ++i) {
        variance += error[i] * error[i];
        if (i > 0)
            lagOne += error[i] * error[i - 1];
        largest = std::max(largest, std::abs(error[i]));
    }
    variance /= n;
    lagOne /= n;
    EXPECT_NEAR(variance, 0.25, 0.01);
    EXPECT_NEAR(lagOne / variance, -1.0 / 3, 0.02);
    EXPECT_LE(largest, 1.5);

    // The first sample of a call has no previous noise to subtract: the same as rectangle with the
    // noise's sign flipped, so its error lies within [-1, 1]
    for (int seed = 1; seed < 200; ++seed) {
        dither.Seed(seed);
        const std::vector<float> one { 0.1234f };
        const auto first = To16(dither, DitherType::triangle, one);
        ASSERT_LE(std::abs(first[0] - 0.1234 * 32768), 1.0);
    }
}

// Shaped dither pushes its noise up in frequency: below 2 kHz at 44.1 kHz there is far less error
// power than with the flat-spectrum rectangle dither, which is the point of shaping
TEST(Dither, ShapedNoiseLeavesLowFrequenciesQuiet)
{
    const size_t n = 1 << 16;
    const auto in = LowLevelSine(n, 440, 44100, 10.0 / 32768);
    auto lowBandPower = [&](DitherType type) {
        Dither dither;
        const auto out = To16(dither, type, in);
        std::vector<float> error(n);
        for (size_t i = 0; i < n; ++i)
            error[i] = static_cast<float>(out[i] - in[i] * 32768.0);
        auto lowPass = DesignButterworth(8, 22050, 2000, kLowPass);
        for (int s = 0; s < 4; ++s)
            lowPass[s].Process(error.data(), error.data(), static_cast<int>(n));
        double power = 0;
        for (size_t i = 1000; i < n; ++i)
            power += double(error[i]) * error[i];
        return power / (n - 1000);
    };
    const double shaped = lowBandPower(DitherType::shaped);
    const double flat = lowBandPower(DitherType::rectangle);
    EXPECT_LT(10 * std::log10(shaped / flat), -10.0);
}

// The shaped error feedback starts afresh at each call: the same block with the same seed gives
// the same output even after the converter has run
TEST(Dither, ShapedStateLastsOneCall)
{
    const auto in = LowLevelSine(1000, 1000, 44100, 0.01);
    Dither dither { 42 };
    const auto first = To16(dither, DitherType::shaped, in);
    To16(dither, DitherType::shaped, LowLevelSine(777, 300, 44100, 0.7));
    dither.Seed(42);
    EXPECT_EQ(To16(dither, DitherType::shaped, in), first);

    // ...and different seeds give different noise
    Dither other { 43 };
    EXPECT_NE(To16(other, DitherType::shaped, in), first);
}

TEST(SampleBuffers, ClearReverseAndLimit)
{
    std::vector<std::int16_t> v { 1, 2, 3, 4, 5, 6 };
    ClearSamples(reinterpret_cast<char*>(v.data()), int16Sample, 1, 2);
    EXPECT_EQ(v, (std::vector<std::int16_t> { 1, 0, 0, 4, 5, 6 }));

    std::vector<float> f { 1, 2, 3, 4, 5, 6 };
    const auto p = reinterpret_cast<char*>(f.data());
    ReverseSamples(p, floatSample, 1, 0);
    ReverseSamples(p, floatSample, 1, 1);
    EXPECT_EQ(f, (std::vector<float> { 1, 2, 3, 4, 5, 6 }));
    ReverseSamples(p, floatSample, 1, 4);
    EXPECT_EQ(f, (std::vector<float> { 1, 5, 4, 3, 2, 6 }));
    ReverseSamples(p, floatSample, 0, 5);
    EXPECT_EQ(f, (std::vector<float> { 2, 3, 4, 5, 1, 6 }));
    std::vector<std::int16_t> s { 1, 2, 3 };
    ReverseSamples(reinterpret_cast<char*>(s.data()), int16Sample, 0, 3);
    EXPECT_EQ(s, (std::vector<std::int16_t> { 3, 2, 1 }));

    // No valid format has samples over 4 bytes; such a size is reported and nothing moves
    FailedChecks checks;
    std::vector<double> wide { 1, 2 };
    ReverseSamples(reinterpret_cast<char*>(wide.data()), static_cast<sampleFormat>(0x00080001), 0, 2);
    EXPECT_EQ(wide, (std::vector<double> { 1, 2 }));
    EXPECT_EQ(checks.conditions(), std::vector<std::string> { "static_cast<size_t>(size) <= fixedSize" });

    EXPECT_EQ(LimitSampleBufferSize(512, 100), 100u);
    EXPECT_EQ(LimitSampleBufferSize(512, -5), 0u);
    EXPECT_EQ(LimitSampleBufferSize(512, sampleCount { 1000000000000LL }), 512u);
}

TEST(SampleFormat, NamesAndSizes)
{
    EXPECT_EQ(SampleFormatName(int16Sample).translation(), "16-bit PCM");
    EXPECT_EQ(SampleFormatName(int24Sample).translation(), "24-bit PCM");
    EXPECT_EQ(SampleFormatName(floatSample).translation(), "32-bit float");
    EXPECT_EQ(SampleFormatName(static_cast<sampleFormat>(0)).translation(), "Unknown format");
    EXPECT_STREQ(SampleFormatName(floatSample).context(), "math");
    EXPECT_EQ(SAMPLE_SIZE(int16Sample), 2u);
    EXPECT_EQ(SAMPLE_SIZE(int24Sample), 4u);
    EXPECT_EQ(SAMPLE_SIZE(floatSample), 4u);
}

TEST(SampleFormat, DefaultDithersFollowTheSettings)
{
    testsupport::InstalledIniSettings settings;
    RefreshDefaultDithers();
    EXPECT_EQ(LowQualityDither.load(), DitherType::none);
    EXPECT_EQ(HighQualityDither.load(), DitherType::shaped);

    Dither::FastSetting.WriteEnum(DitherType::triangle);
    Dither::BestSetting.WriteEnum(DitherType::rectangle);
    RefreshDefaultDithers();
    EXPECT_EQ(LowQualityDither.load(), DitherType::triangle);
    EXPECT_EQ(HighQualityDither.load(), DitherType::rectangle);
    EXPECT_EQ(StoredText(settings, wxT("Quality/DitherAlgorithmChoice")), wxT("Triangle"));
    EXPECT_STREQ(Dither::BestSetting.GetSymbols()[2].Msgid().disambiguation(), "dither");
    EXPECT_EQ(Dither::BestSetting.GetSymbols()[2].Msgid().translation(), "Triangle");

    Dither::FastSetting.WriteEnum(DitherType::none);
    Dither::BestSetting.WriteEnum(DitherType::shaped);
    RefreshDefaultDithers();
}
