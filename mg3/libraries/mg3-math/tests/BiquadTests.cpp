#include "Biquad.h"

#include "FailedChecks.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {
// Chebyshev polynomial from its trigonometric definition, independent of the power-series table
double Chebyshev(int n, double x)
{
    if (std::abs(x) <= 1)
        return std::cos(n * std::acos(x));
    const double magnitude = std::cosh(n * std::acosh(std::abs(x)));
    return x < 0 && n % 2 ? -magnitude : magnitude;
}

enum class Family { butterworth, chebyshev1, chebyshev2 };

struct Design
{
    Family family;
    int order;
    int type;
    double cutoff; // of a 48 kHz signal
    double ripple;
};

std::string Describe(const Design& d)
{
    const char* names[] = { "Butterworth", "ChebyshevI", "ChebyshevII" };
    return std::string(names[static_cast<int>(d.family)]) + "_order" + std::to_string(d.order)
        + (d.type == kLowPass ? "_lowpass" : "_highpass");
}

constexpr double Rate = 48000;
constexpr double Nyquist = Rate / 2;

/*! The magnitude of the analogue prototype after the bilinear transform, at frequency f:
 with W = tan(pi f / rate) and C = tan(pi cutoff / rate), the low-pass curves are those of W / C,
 and the high-pass ones those of C / W. */
double AnalyticMagnitude(const Design& d, double f)
{
    const double W = std::tan(M_PI * f / Rate);
    const double C = std::tan(M_PI * d.cutoff / Rate);
    const double w = d.type == kLowPass ? W / C : C / W;
    switch (d.family) {
    case Family::butterworth:
        return 1 / std::sqrt(1 + std::pow(w, 2 * d.order));
    case Family::chebyshev1: {
        const double eps2 = std::pow(10.0, d.ripple / 10) - 1;
        const double t = Chebyshev(d.order, w);
        return 1 / std::sqrt(1 + eps2 * t * t);
    }
    case Family::chebyshev2: {
        const double eps2 = std::pow(10.0, -d.ripple / 10);
        const double t = Chebyshev(d.order, 1 / w);
        return std::sqrt(eps2 * t * t / (1 + eps2 * t * t));
    }
    }
    return 0;
}

// Steady-state amplitude of a sine after the cascade, by correlation over whole periods
double MeasuredMagnitude(const Design& d, double f)
{
    BiquadCascade cascade;
    switch (d.family) {
    case Family::butterworth:
        cascade = DesignButterworth(d.order, Nyquist, d.cutoff, d.type);
        break;
    case Family::chebyshev1:
        cascade = DesignChebyshevType1(d.order, Nyquist, d.cutoff, d.ripple, d.type);
        break;
    case Family::chebyshev2:
        cascade = DesignChebyshevType2(d.order, Nyquist, d.cutoff, d.ripple, d.type);
        break;
    }
    const int settle = 48000;
    const int measure = 48000; // every test frequency is a whole number of Hz: whole periods
    std::vector<float> signal(settle + measure);
    for (size_t i = 0; i < signal.size(); ++i)
        signal[i] = static_cast<float>(std::sin(2 * M_PI * f * i / Rate));
    for (int s = 0; s < (d.order + 1) / 2; ++s)
        cascade[s].Process(signal.data(), signal.data(), static_cast<int>(signal.size()));
    double re = 0, im = 0;
    for (int i = settle; i < settle + measure; ++i) {
        re += signal[i] * std::sin(2 * M_PI * f * i / Rate);
        im += signal[i] * std::cos(2 * M_PI * f * i / Rate);
    }
    return 2 * std::hypot(re, im) / measure;
}
} // namespace

class BiquadDesign : public testing::TestWithParam<Design>
{
};

TEST_P(BiquadDesign, FollowsTheAnalyticCurve)
{
    const auto& d = GetParam();
    for (double f : { 50.0, 300.0, 1000.0, 2500.0, 4000.0, 4700.0, 5300.0, 7000.0, 12000.0, 20000.0 }) {
        const double expected = AnalyticMagnitude(d, f);
        const double measured = MeasuredMagnitude(d, f);
        // Float samples carry about 1e-7 of noise: compare in dB down to -80 dB, below that absolutely
        if (expected > 1e-4)
            EXPECT_NEAR(20 * std::log10(measured), 20 * std::log10(expected), 0.01) << f << " Hz";
        else
            EXPECT_LT(measured, 2e-4) << f << " Hz";
    }
}

INSTANTIATE_TEST_SUITE_P(Designs, BiquadDesign,
    testing::Values(Design { Family::butterworth, 1, kLowPass, 5000, 0 },
        Design { Family::butterworth, 4, kLowPass, 5000, 0 }, Design { Family::butterworth, 5, kHighPass, 5000, 0 },
        Design { Family::butterworth, 2, kHighPass, 1000, 0 }, Design { Family::chebyshev1, 3, kLowPass, 5000, 1.0 },
        Design { Family::chebyshev1, 4, kLowPass, 5000, 0.5 }, Design { Family::chebyshev1, 5, kHighPass, 5000, 1.0 },
        Design { Family::chebyshev1, 6, kHighPass, 4000, 3.0 }, Design { Family::chebyshev2, 3, kLowPass, 5000, 40.0 },
        Design { Family::chebyshev2, 4, kLowPass, 5000, 60.0 }, Design { Family::chebyshev2, 5, kHighPass, 5000, 50.0 },
        Design { Family::chebyshev2, 6, kHighPass, 2500, 30.0 }),
    [](const testing::TestParamInfo<Design>& info) { return Describe(info.param); });

TEST(Biquad, NewSectionPassesSamplesUnchanged)
{
    Biquad b;
    std::vector<float> in { 1.0f, -0.5f, 0.25f, 3.0f, 0.0f };
    std::vector<float> out(in.size());
    b.Process(in.data(), out.data(), static_cast<int>(in.size()));
    EXPECT_EQ(out, in);
    EXPECT_EQ(b.ProcessSample(0.125f), 0.125f);
}

// Block processing in place continues exactly where sample-by-sample processing stopped
TEST(Biquad, BlockAndSampleProcessingAgree)
{
    auto a = DesignChebyshevType1(2, Nyquist, 3000, 1.0, kLowPass);
    Biquad bySample = a[0];
    Biquad byBlock = a[0];
    std::vector<float> signal(300);
    for (size_t i = 0; i < signal.size(); ++i)
        signal[i] = static_cast<float>(std::sin(i * 0.3) + (i == 10 ? 1.0 : 0.0));
    std::vector<float> expected;
    for (float x : signal)
        expected.push_back(bySample.ProcessSample(x));
    byBlock.Process(signal.data(), signal.data(), 100);
    byBlock.Process(signal.data() + 100, signal.data() + 100, 0);
    byBlock.Process(signal.data() + 100, signal.data() + 100, 200);
    EXPECT_EQ(signal, expected);

    byBlock.Reset();
    EXPECT_EQ(byBlock.fPrevIn, 0);
    EXPECT_EQ(byBlock.fPrevOut, 0);
    EXPECT_EQ(byBlock.fNumerCoeffs[Biquad::B0], a[0].fNumerCoeffs[Biquad::B0]);
}

TEST(Biquad, FirstOrderButterworthAtHalfNyquist)
{
    auto c = DesignButterworth(1, 1000, 500, kLowPass);
    EXPECT_NEAR(c[0].fNumerCoeffs[Biquad::B0], 0.5, 1e-12);
    EXPECT_NEAR(c[0].fNumerCoeffs[Biquad::B1], 0.5, 1e-12);
    EXPECT_EQ(c[0].fNumerCoeffs[Biquad::B2], 0);
    EXPECT_NEAR(c[0].fDenomCoeffs[Biquad::A1], 0, 1e-12);
    EXPECT_EQ(c[0].fDenomCoeffs[Biquad::A2], 0);
}

// At or above Nyquist the cutoff is pulled back to a fixed 0.9999 instead of tan(pi/2)
TEST(Biquad, CutoffAtNyquistIsClamped)
{
    const double clamped = 0.99989998340606689453125 * 1000;
    for (double cutoff : { 1000.0, 5000.0 }) {
        auto atNyquist = DesignChebyshevType1(4, 1000, cutoff, 1.0, kHighPass);
        auto reference = DesignChebyshevType1(4, 1000, clamped, 1.0, kHighPass);
        for (int s = 0; s < 2; ++s) {
            for (int k = 0; k < 3; ++k) {
                EXPECT_TRUE(std::isfinite(atNyquist[s].fNumerCoeffs[k]));
                EXPECT_EQ(atNyquist[s].fNumerCoeffs[k], reference[s].fNumerCoeffs[k]);
            }
            EXPECT_EQ(atNyquist[s].fDenomCoeffs[0], reference[s].fDenomCoeffs[0]);
        }
    }
}

TEST(Biquad, RippleBelowAThousandthOfADecibelIsRaised)
{
    auto zero = DesignChebyshevType1(3, Nyquist, 5000, 0.0, kLowPass);
    auto least = DesignChebyshevType1(3, Nyquist, 5000, 0.001, kLowPass);
    for (int s = 0; s < 2; ++s) {
        for (int k = 0; k < 3; ++k)
            EXPECT_EQ(zero[s].fNumerCoeffs[k], least[s].fNumerCoeffs[k]);
        EXPECT_EQ(zero[s].fDenomCoeffs[1], least[s].fDenomCoeffs[1]);
    }
    // The odd order's first-order section is the last one
    EXPECT_EQ(least[1].fNumerCoeffs[Biquad::B2], 0);
    EXPECT_EQ(least[1].fDenomCoeffs[Biquad::A2], 0);
}

TEST(Biquad, ChebyshevPolynomials)
{
    EXPECT_DOUBLE_EQ(ChebyPoly(2, 0.5), -0.5);
    EXPECT_DOUBLE_EQ(ChebyPoly(1, 0.3), 0.3);
    for (int order = 1; order <= 10; ++order)
        for (double x : { -1.0, -0.7, 0.0, 0.2, 0.99, 1.0, 1.3 })
            EXPECT_NEAR(ChebyPoly(order, x), Chebyshev(order, x), 1e-9 * std::max(1.0, std::abs(Chebyshev(order, x))))
                << order << " " << x;

    FailedChecks checks;
    EXPECT_EQ(ChebyPoly(0, 0.5), 0);
    EXPECT_EQ(ChebyPoly(11, 0.5), 0);
    EXPECT_EQ(ChebyPoly(-1, 0.5), 0);
    EXPECT_EQ(checks.conditions(), std::vector<std::string>(3, "Order >= MIN_Order && Order <= MAX_Order"));
}

TEST(Biquad, ComplexHelpers)
{
    double re, im;
    ComplexDivide(1, 2, 3, 4, &re, &im); // (1 + 2i) / (3 + 4i) = (11 + 2i) / 25
    EXPECT_DOUBLE_EQ(re, 11.0 / 25);
    EXPECT_DOUBLE_EQ(im, 2.0 / 25);
    EXPECT_TRUE(BilinearTransform(0, 1, &re, &im)); // (1 + i) / (1 - i) = i
    EXPECT_NEAR(re, 0, 1e-15);
    EXPECT_NEAR(im, 1, 1e-15);
    EXPECT_EQ(DistanceSquared2D(1, 0, -2, 4), 25.0f);
}
