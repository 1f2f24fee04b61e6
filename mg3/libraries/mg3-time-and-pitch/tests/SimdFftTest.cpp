#include "RealFft.h"
#include "SimdFft.h"

#include <fftw3.h>
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <random>
#include <string>
#include <vector>

namespace {
using cd = std::complex<double>;

struct AlignedFloats
{
    explicit AlignedFloats(size_t n)
        : p(static_cast<float*>(SimdFftAlignedMalloc(n * sizeof(float))))
        , size(n)
    { }
    ~AlignedFloats() { SimdFftAlignedFree(p); }
    float* p;
    size_t size;
};

// Reference transform in double precision: a plain DFT for small sizes, FFTW beyond.
std::vector<cd> NaiveDft(const std::vector<cd>& x, int sign)
{
    const size_t N = x.size();
    std::vector<cd> X(N);
    if (N > 1024) {
        std::vector<cd> in = x;
        fftw_plan plan = fftw_plan_dft_1d(int(N), reinterpret_cast<fftw_complex*>(in.data()),
            reinterpret_cast<fftw_complex*>(X.data()), sign, FFTW_ESTIMATE);
        fftw_execute(plan);
        fftw_destroy_plan(plan);
        return X;
    }
    for (size_t k = 0; k < N; ++k) {
        cd sum = 0;
        for (size_t n = 0; n < N; ++n) {
            const double a = sign * 2 * M_PI * double((k * n) % N) / double(N);
            sum += x[n] * cd(std::cos(a), std::sin(a));
        }
        X[k] = sum;
    }
    return X;
}

std::vector<float> RandomSignal(size_t n, unsigned seed)
{
    std::mt19937 gen(seed);
    std::uniform_real_distribution<float> dist(-1, 1);
    std::vector<float> v(n);
    for (auto& x : v) {
        x = dist(gen);
    }
    return v;
}

// Error bound relative to the largest magnitude: float FFTs lose about log2(N) * eps.
double Tolerance(int N)
{
    return 2e-6 * std::log2(double(N)) * std::sqrt(double(N));
}

struct Plan
{
    Plan(int N, int kind)
        : s(NewSimdFftSetup(N, kind))
    { }
    ~Plan() { DestroySimdFftSetup(s); }
    SimdFftSetup* s;
};

class SimdRealFft : public testing::TestWithParam<int>
{
};

TEST_P(SimdRealFft, matchesNaiveDftBothWaysInAndOutOfPlace)
{
    const int N = GetParam();
    Plan plan(N, SimdFftReal);
    ASSERT_NE(plan.s, nullptr);
    const auto x = RandomSignal(N, N);
    std::vector<cd> xc(x.begin(), x.end());
    const auto X = NaiveDft(xc, -1);

    for (bool inPlace : { false, true }) {
        for (bool withWork : { false, true }) {
            AlignedFloats in(N), out(N), work(N);
            std::copy(x.begin(), x.end(), in.p);
            float* dst = inPlace ? in.p : out.p;
            SimdFftTransformOrdered(plan.s, in.p, dst, withWork ? work.p : nullptr, SimdFftForward);
            ASSERT_NEAR(dst[0], X[0].real(), Tolerance(N));
            ASSERT_NEAR(dst[1], X[N / 2].real(), Tolerance(N));
            for (int k = 1; k < N / 2; ++k) {
                ASSERT_NEAR(dst[2 * k], X[k].real(), Tolerance(N)) << "N " << N << " bin " << k;
                ASSERT_NEAR(dst[2 * k + 1], X[k].imag(), Tolerance(N)) << "N " << N << " bin " << k;
            }
            // Backward of the spectrum gives N times the signal.
            float* back = inPlace ? dst : work.p;
            if (!inPlace) {
                SimdFftTransformOrdered(plan.s, dst, back, nullptr, SimdFftBackward);
            } else {
                SimdFftTransformOrdered(plan.s, dst, back, withWork ? work.p : nullptr, SimdFftBackward);
            }
            for (int i = 0; i < N; ++i) {
                ASSERT_NEAR(back[i] / N, x[i], 1e-5) << "N " << N << " sample " << i;
            }
        }
    }
}

// Every power of two the program uses, and sizes with radixes 3 and 5.
INSTANTIATE_TEST_SUITE_P(
    Sizes, SimdRealFft, testing::Values(32, 64, 96, 128, 160, 256, 480, 512, 960, 1024, 2048, 4096, 8192, 16384));

class SimdComplexFft : public testing::TestWithParam<int>
{
};

TEST_P(SimdComplexFft, matchesNaiveDftBothWays)
{
    const int N = GetParam();
    Plan plan(N, SimdFftComplex);
    ASSERT_NE(plan.s, nullptr);
    const auto v = RandomSignal(2 * N, N + 7);
    std::vector<cd> xc(N);
    for (int i = 0; i < N; ++i) {
        xc[i] = cd(v[2 * i], v[2 * i + 1]);
    }
    for (int direction : { int(SimdFftForward), int(SimdFftBackward) }) {
        const auto X = NaiveDft(xc, direction == SimdFftForward ? -1 : 1);
        for (bool inPlace : { false, true }) {
            AlignedFloats in(2 * N), out(2 * N);
            std::copy(v.begin(), v.end(), in.p);
            float* dst = inPlace ? in.p : out.p;
            SimdFftTransformOrdered(plan.s, in.p, dst, nullptr, direction);
            for (int k = 0; k < N; ++k) {
                ASSERT_NEAR(dst[2 * k], X[k].real(), Tolerance(N)) << "N " << N << " bin " << k;
                ASSERT_NEAR(dst[2 * k + 1], X[k].imag(), Tolerance(N)) << "N " << N << " bin " << k;
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Sizes, SimdComplexFft, testing::Values(16, 32, 48, 64, 80, 240, 256, 1024, 4096, 16384));

TEST(SimdFftPlan, factorsFollowThePreferredOrderWithATwoInFront)
{
    struct Case
    {
        int N, kind;
        std::vector<int> factors;
    };
    const Case cases[] = {
        { 32, SimdFftReal, { 2, 4 } },
        { 4096, SimdFftReal, { 4, 4, 4, 4, 4 } },
        { 96, SimdFftReal, { 2, 4, 3 } },
        { 40, SimdFftReal, { 2, 5 } },
        { 80, SimdFftComplex, { 5, 4 } },
        { 96, SimdFftComplex, { 2, 3, 4 } },
    };
    for (const auto& c : cases) {
        Plan plan(c.N, c.kind);
        ASSERT_NE(plan.s, nullptr) << c.N;
        EXPECT_EQ(plan.s->factors[0], c.N / 4);
        std::vector<int> got(plan.s->factors + 2, plan.s->factors + 2 + plan.s->factors[1]);
        EXPECT_EQ(got, c.factors) << c.N;
    }
    EXPECT_EQ(Plan(4096, SimdFftReal).s->vectorCount, 512);
    EXPECT_EQ(Plan(44, SimdFftReal).s, nullptr);
    EXPECT_EQ(Plan(4 * 7 * 16, SimdFftComplex).s, nullptr);
}

TEST(SimdFftHelpers, sizesAndPowersOfTwo)
{
    EXPECT_EQ(SimdFftSimdSize(), 4);
    EXPECT_EQ(SimdFftMinSize(SimdFftReal), 32);
    EXPECT_EQ(SimdFftMinSize(SimdFftComplex), 16);
    EXPECT_EQ(SimdFftMinSize(7), 1);
    EXPECT_EQ(SimdFftNextPowerOfTwo(1000), 1024u);
    EXPECT_EQ(SimdFftNextPowerOfTwo(1024), 1024u);
    EXPECT_EQ(SimdFftNextPowerOfTwo(1), 1u);
    EXPECT_FALSE(SimdFftIsPowerOfTwo(0));
    EXPECT_FALSE(SimdFftIsPowerOfTwo(-4));
    EXPECT_FALSE(SimdFftIsPowerOfTwo(12));
    EXPECT_TRUE(SimdFftIsPowerOfTwo(1));
    EXPECT_TRUE(SimdFftIsPowerOfTwo(4096));

    void* p = SimdFftAlignedMalloc(100);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % 64, 0u);
    SimdFftAlignedFree(p);
    SimdFftAlignedFree(nullptr);
}

TEST(SimdFftValidate, printsTheVectorPrimitives)
{
    testing::internal::CaptureStdout();
    SimdFftValidate();
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(out,
        "VZERO=[ 0  0  0  0]\n"
        "VADD(4:7,8:11)=[12 14 16 18]\n"
        "VMUL(4:7,8:11)=[32 45 60 77]\n"
        "VMADD(4:7,8:11,0:3)=[32 46 62 80]\n"
        "INTERLEAVE2(4:7,8:11)=[ 4  8  5  9] [ 6 10  7 11]\n"
        "UNINTERLEAVE2(4:7,8:11)=[ 4  6  8 10] [ 5  7  9 11]\n"
        "LD_PS1(15)=[15 15 15 15]\n"
        "VSWAPHL(4:7,8:11)=[ 8  9  6  7]\n"
        "VTRANSPOSE4(0:3,4:7,8:11,12:15)=[ 0  4  8 12] [ 1  5  9 13] [ 2  6 10 14] [ 3  7 11 15]\n");
}

TEST(SimdFftConvolve, multipliesSpectraLikeACircularConvolution)
{
    for (int kind : { int(SimdFftReal), int(SimdFftComplex) }) {
        const int N = 64;
        const int floats = kind == SimdFftReal ? N : 2 * N;
        Plan plan(N, kind);
        const auto a = RandomSignal(floats, 1), b = RandomSignal(floats, 2);
        AlignedFloats fa(floats), fb(floats), fab(floats);
        AlignedFloats ta(floats), tb(floats);
        std::copy(a.begin(), a.end(), ta.p);
        std::copy(b.begin(), b.end(), tb.p);
        SimdFftTransform(plan.s, ta.p, fa.p, nullptr, SimdFftForward);
        SimdFftTransform(plan.s, tb.p, fb.p, nullptr, SimdFftForward);
        for (int i = 0; i < floats; ++i) {
            fab.p[i] = 1.0f;
        }
        SimdFftConvolveAccumulate(plan.s, fa.p, fb.p, fab.p, 0.5f);
        SimdFftConvolve(plan.s, fa.p, fb.p, fa.p, 1.0f / N);
        SimdFftTransform(plan.s, fa.p, fa.p, nullptr, SimdFftBackward);

        // Circular convolution in the time domain.
        const int count = N;
        for (int n = 0; n < count; ++n) {
            cd sum = 0;
            for (int m = 0; m < count; ++m) {
                const int j = (n - m + count) % count;
                cd am = kind == SimdFftReal ? cd(a[m]) : cd(a[2 * m], a[2 * m + 1]);
                cd bj = kind == SimdFftReal ? cd(b[j]) : cd(b[2 * j], b[2 * j + 1]);
                sum += am * bj;
            }
            if (kind == SimdFftReal) {
                ASSERT_NEAR(fa.p[n], sum.real(), 1e-4);
            } else {
                ASSERT_NEAR(fa.p[2 * n], sum.real(), 1e-4);
                ASSERT_NEAR(fa.p[2 * n + 1], sum.imag(), 1e-4);
            }
        }
        // The accumulating form adds to what was there; the real bins are plain products.
        SimdFftTransform(plan.s, ta.p, fa.p, nullptr, SimdFftForward);
        if (kind == SimdFftReal) {
            EXPECT_NEAR(fab.p[0], 1.0f + 0.5f * fa.p[0] * fb.p[0], 1e-3);
            EXPECT_NEAR(fab.p[1], 1.0f + 0.5f * fa.p[1] * fb.p[1], 1e-3);
        }
        const std::complex<float> a3(fa.p[6], fa.p[7]), b3(fb.p[6], fb.p[7]);
        const auto expected = std::complex<float>(1, 1) + 0.5f * a3 * b3;
        EXPECT_NEAR(fab.p[6], expected.real(), 1e-3);
        EXPECT_NEAR(fab.p[7], expected.imag(), 1e-3);
    }
}

TEST(RealFft, impulseConstantAndAlternatingFrames)
{
    const int N = 256, B = N / 2 + 1;
    RealFft fft(N);
    ChannelFrames time(3, N);
    ChannelSpectra bins(3, B);
    for (int i = 0; i < N; ++i) {
        time[0][i] = i == 0 ? 1.0f : 0.0f;
        time[1][i] = 1.0f;
        time[2][i] = i % 2 ? -1.0f : 1.0f;
    }
    fft.Forward(time, bins);
    for (int k = 0; k < B; ++k) {
        EXPECT_NEAR(bins[0][k].real(), 1, 1e-6);
        EXPECT_NEAR(bins[0][k].imag(), 0, 1e-6);
        EXPECT_NEAR(std::abs(bins[1][k]), k == 0 ? N : 0, 1e-3);
        EXPECT_NEAR(std::abs(bins[2][k]), k == B - 1 ? N : 0, 1e-3);
    }
    EXPECT_EQ(bins[1][0].imag(), 0.0f);
    EXPECT_EQ(bins[2][B - 1].imag(), 0.0f);

    // Round trip scales by N; the imaginary parts of the real bins are ignored on the way back.
    const auto x = RandomSignal(N, 9);
    std::copy(x.begin(), x.end(), time[0]);
    fft.Forward(time, bins);
    bins[0][0].imag(123.0f);
    bins[0][B - 1].imag(-5.0f);
    fft.Inverse(bins, time);
    for (int i = 0; i < N; ++i) {
        ASSERT_NEAR(time[0][i], N * x[i], 1e-3);
    }
}

TEST(ChannelFrames, arraysAreAlignedAndResizable)
{
    ChannelFrames frames(2, 100);
    EXPECT_EQ(frames.ChannelCount(), 2);
    EXPECT_EQ(frames.Length(), 100);
    for (int c = 0; c < 2; ++c) {
        EXPECT_EQ(reinterpret_cast<uintptr_t>(frames[c]) % 64, 0u);
        std::fill(frames[c], frames[c] + 100, 1.0f);
    }
    frames.Resize(1, 3000);
    EXPECT_EQ(frames.ChannelCount(), 1);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(frames.Pointers()[0]) % 64, 0u);
    std::fill(frames[0], frames[0] + 3000, 2.0f);
    ChannelSpectra spectra(2, 33);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(spectra[1]) % 64, 0u);
}
} // namespace
