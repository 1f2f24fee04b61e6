#include "FFT.h"

#include <fftw3.h>
#include <gtest/gtest.h>

#include <wx/debug.h>
#include <wx/string.h>

#include <cmath>
#include <complex>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace {
using cd = std::complex<double>;

std::vector<float> Random(size_t n, unsigned seed)
{
    std::mt19937 gen(seed);
    std::uniform_real_distribution<float> dist(-1, 1);
    std::vector<float> v(n);
    for (auto& x : v) {
        x = dist(gen);
    }
    return v;
}

// Double-precision reference through FFTW.
std::vector<cd> Reference(const std::vector<cd>& x, int sign)
{
    std::vector<cd> in = x, out(x.size());
    fftw_plan plan = fftw_plan_dft_1d(int(x.size()), reinterpret_cast<fftw_complex*>(in.data()),
        reinterpret_cast<fftw_complex*>(out.data()), sign, FFTW_ESTIMATE);
    fftw_execute(plan);
    fftw_destroy_plan(plan);
    return out;
}

double Tolerance(size_t N)
{
    return 3e-6 * std::log2(double(N)) * std::sqrt(double(N));
}

TEST(FFT, realSpectrumMatchesReferenceAndInverts)
{
    for (size_t N = 4; N <= 65536; N *= 2) {
        const auto x = Random(N, unsigned(N));
        std::vector<float> re(N), im(N), back(N);
        RealFFT(N, x.data(), re.data(), im.data());
        const auto X = Reference(std::vector<cd>(x.begin(), x.end()), FFTW_FORWARD);
        for (size_t k = 0; k < N; ++k) {
            ASSERT_NEAR(re[k], X[k].real(), Tolerance(N)) << "N " << N << " bin " << k;
            ASSERT_NEAR(im[k], X[k].imag(), Tolerance(N)) << "N " << N << " bin " << k;
        }
        InverseRealFFT(N, re.data(), im.data(), back.data());
        for (size_t i = 0; i < N; ++i) {
            ASSERT_NEAR(back[i], x[i], 1e-5) << "N " << N << " sample " << i;
        }
    }
}

TEST(FFT, constantAndPowerSpectrum)
{
    const size_t N = 64;
    std::vector<float> ones(N, 1.0f), re(N), im(N);
    RealFFT(N, ones.data(), re.data(), im.data());
    EXPECT_NEAR(re[0], N, 1e-4);
    for (size_t k = 1; k < N; ++k) {
        EXPECT_NEAR(re[k], 0, 1e-4);
        EXPECT_NEAR(im[k], 0, 1e-4);
    }
    EXPECT_EQ(im[0], 0.0f);

    const auto x = Random(N, 3);
    std::vector<float> power(N + 4, -7.0f);
    PowerSpectrum(N, x.data(), power.data());
    RealFFT(N, x.data(), re.data(), im.data());
    for (size_t k = 0; k <= N / 2; ++k) {
        EXPECT_NEAR(power[k], re[k] * re[k] + im[k] * im[k], 1e-3) << k;
    }
    // Exactly N/2 + 1 values are written.
    EXPECT_EQ(power[N / 2 + 1], -7.0f);
}

TEST(FFT, complexTransformMatchesReferenceBothWays)
{
    for (size_t N : { 2u, 4u, 8u, 64u, 1024u, 65536u, 131072u }) {
        const auto re = Random(N, 5), im = Random(N, 6);
        std::vector<cd> x(N);
        for (size_t i = 0; i < N; ++i) {
            x[i] = cd(re[i], im[i]);
        }
        for (bool inverse : { false, true }) {
            std::vector<float> outRe(N), outIm(N);
            ASSERT_TRUE(ComplexFFT(N, inverse, re.data(), im.data(), outRe.data(), outIm.data()));
            const auto X = Reference(x, inverse ? FFTW_BACKWARD : FFTW_FORWARD);
            const double scale = inverse ? 1.0 / double(N) : 1.0;
            for (size_t k = 0; k < N; ++k) {
                ASSERT_NEAR(outRe[k], X[k].real() * scale, Tolerance(N) * scale) << N << " " << k;
                ASSERT_NEAR(outIm[k], X[k].imag() * scale, Tolerance(N) * scale) << N << " " << k;
            }
        }
    }
    // A null imaginary input counts as zeros; the tables can be dropped and are rebuilt on demand.
    std::vector<float> re { 1, 2, 3, 4 }, outRe(4), outIm(4);
    ReleaseBitReversalTables();
    ASSERT_TRUE(ComplexFFT(4, false, re.data(), nullptr, outRe.data(), outIm.data()));
    EXPECT_FLOAT_EQ(outRe[0], 10);
    EXPECT_FLOAT_EQ(outRe[2], -2);
    EXPECT_FLOAT_EQ(outIm[1], 2);
}

// A bad size used to end the whole process.
TEST(FFT, complexTransformRefusesBadSizes)
{
    for (size_t N : { 0u, 1u, 6u, 12u }) {
        std::vector<float> in(16, 1.0f), outRe(16, -3.0f), outIm(16, -3.0f);
        testing::internal::CaptureStderr();
        EXPECT_FALSE(ComplexFFT(N, false, in.data(), nullptr, outRe.data(), outIm.data()));
        EXPECT_EQ(testing::internal::GetCapturedStderr(), std::to_string(N) + " is not a power of two\n");
        EXPECT_EQ(outRe, std::vector<float>(16, -3.0f));
    }
}

TEST(FFT, complexTransformTablesAreSafeToBuildFromManyThreads)
{
    ReleaseBitReversalTables();
    std::vector<std::thread> threads;
    std::vector<int> ok(8, 0);
    for (int t = 0; t < 8; ++t) {
        threads.emplace_back([&ok, t] {
            std::vector<float> in(256, 1.0f), re(256), im(256);
            ok[t] = ComplexFFT(256, false, in.data(), nullptr, re.data(), im.data()) && std::abs(re[0] - 256) < 1e-3;
        });
    }
    for (auto& th : threads) {
        th.join();
    }
    EXPECT_EQ(ok, std::vector<int>(8, 1));
}

TEST(FFT, tableCacheSharesTenSizesAndOwnsTheRest)
{
    // Whatever sizes earlier transforms cached, walking up from 4 meets exactly ten shared ones.
    std::vector<FFTParam*> cached;
    for (size_t N = 4; N <= (size_t(1) << 14); N *= 2) {
        auto a = GetFFTParam(N);
        auto b = GetFFTParam(N);
        if (a.get() == b.get()) {
            cached.push_back(a.get());
        }
    }
    EXPECT_EQ(cached.size(), 10u);
    // Beyond ten sizes each request gets its own tables, deleted with the handle.
    auto first = GetFFTParam(size_t(1) << 15);
    auto second = GetFFTParam(size_t(1) << 15);
    EXPECT_NE(first.get(), second.get());
    EXPECT_EQ(first->Points, size_t(1) << 14);
    auto fresh = CreateFFTParam(8);
    EXPECT_NE(fresh.get(), GetFFTParam(8).get());
}

TEST(FFT, tableContents)
{
    auto h = CreateFFTParam(16);
    EXPECT_EQ(h->Points, 8u);
    const std::vector<int> expected { 0, 8, 4, 12, 2, 10, 6, 14 };
    EXPECT_EQ(std::vector<int>(h->BitReversed.get(), h->BitReversed.get() + 8), expected);
    EXPECT_FLOAT_EQ(h->SinTable[h->BitReversed[2]], float(-std::sin(2 * M_PI * 2 / 16)));
    EXPECT_FLOAT_EQ(h->SinTable[h->BitReversed[2] + 1], float(-std::cos(2 * M_PI * 2 / 16)));
}

TEST(FFT, packedLayoutAndReorders)
{
    const size_t N = 32;
    auto h = GetFFTParam(N);
    const auto x = Random(N, 8);
    std::vector<float> buffer = x, re(N / 2 + 1), im(N / 2 + 1), fullRe(N), fullIm(N);
    RealFFTPacked(buffer.data(), *h);
    ReorderToSpectrum(*h, buffer.data(), re.data(), im.data());
    RealFFT(N, x.data(), fullRe.data(), fullIm.data());
    for (size_t k = 0; k <= N / 2; ++k) {
        EXPECT_FLOAT_EQ(re[k], fullRe[k]);
        EXPECT_FLOAT_EQ(im[k], fullIm[k]);
    }
    // Natural order in, bit-reversed pairs out.
    std::vector<float> natural(N), signal(N);
    natural[0] = re[0];
    natural[1] = re[N / 2];
    for (size_t k = 1; k < N / 2; ++k) {
        natural[2 * k] = re[k];
        natural[2 * k + 1] = im[k];
    }
    InverseRealFFTPacked(natural.data(), *h);
    ReorderToSignal(*h, natural.data(), signal.data());
    for (size_t i = 0; i < N; ++i) {
        EXPECT_NEAR(signal[i], x[i], 1e-6);
    }
}

TEST(WindowFunc, namesAndCount)
{
    EXPECT_EQ(WindowFuncCount(), 10);
    const char* names[] = { "Rectangular", "Bartlett", "Hamming", "Hann", "Blackman", "Blackman-Harris", "Welch",
        "Gaussian(a=2.5)", "Gaussian(a=3.5)", "Gaussian(a=4.5)" };
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(WindowFuncName(i).untranslated().toStdString(), names[i]);
        EXPECT_STREQ(WindowFuncName(i).context(), "fft");
    }
    EXPECT_EQ(WindowFuncName(12).untranslated().toStdString(), "Rectangular");
}

std::vector<float> Window(int type, size_t n, bool extra)
{
    std::vector<float> v(n, 1.0f);
    NewWindowFunc(type, n, extra, v.data());
    return v;
}

TEST(WindowFunc, valuesOfEachShape)
{
    // Hann of length 8: with the extra sample the period is 7 and the last sample is cleared.
    std::vector<float> hann(8, 1.0f);
    WindowFunc(eWinFuncHann, 8, hann.data());
    EXPECT_EQ(hann[0], 0.0f);
    EXPECT_EQ(hann[7], 0.0f);
    EXPECT_NEAR(hann[3], 0.5 - 0.5 * std::cos(2 * M_PI * 3 / 7), 1e-7);
    EXPECT_NEAR(Window(eWinFuncHann, 8, false)[4], 1.0, 1e-7);

    EXPECT_EQ(Window(eWinFuncBartlett, 5, false), (std::vector<float> { 0, 0.4f, 0.8f, 0.8f, 0.4f }));
    EXPECT_EQ(Window(eWinFuncBartlett, 4, false), (std::vector<float> { 0, 0.5f, 1, 0.5f }));

    struct Case
    {
        int type;
        double atQuarter, last; // value at i = M / 4, factor of the extra sample
    };
    const Case cases[] = {
        { eWinFuncHamming, 0.54, 0.08 },
        { eWinFuncBlackman, 0.42 - 0.08, 0 },
        { eWinFuncBlackmanHarris, 0.35875 - 0.14128, 0 },
        { eWinFuncWelch, 0.75, 0 },
        { eWinFuncGaussian25, std::exp(-12.5 / 16), 0.04393693362340742 },
        { eWinFuncGaussian35, std::exp(-24.5 / 16), 0.002187491118182885 },
        { eWinFuncGaussian45, std::exp(-40.5 / 16), 4.006529739295107e-05 },
    };
    for (const auto& c : cases) {
        const auto w = Window(c.type, 65, true); // M = 64
        EXPECT_NEAR(w[16], c.atQuarter, 1e-6) << c.type;
        EXPECT_FLOAT_EQ(w[64], float(c.last)) << c.type;
        // Symmetric about M / 2.
        EXPECT_NEAR(w[10], w[54], 1e-6) << c.type;
    }
    EXPECT_EQ(Window(eWinFuncRectangular, 9, true), std::vector<float>(9, 1.0f));
}

TEST(WindowFunc, invalidTypeLeavesTheDataButClearsTheExtraSample)
{
    testing::internal::CaptureStderr();
    std::vector<float> v(6, 2.0f);
    WindowFunc(12, 6, v.data());
    EXPECT_EQ(v, std::vector<float>(6, 2.0f));
    NewWindowFunc(12, 6, true, v.data());
    EXPECT_EQ(v, (std::vector<float> { 2, 2, 2, 2, 2, 0 }));
    DerivativeOfWindowFunc(12, 6, false, v.data());
    EXPECT_EQ(v, (std::vector<float> { 2, 2, 2, 2, 2, 0 }));
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
        "FFT::WindowFunc - Invalid window function: 12\n"
        "FFT::WindowFunc - Invalid window function: 12\n"
        "FFT::DerivativeOfWindowFunc - Invalid window function: 12\n");
}

TEST(WindowFunc, emptyWindowIsAReportedCallerError)
{
    static std::vector<std::string> failures;
    failures.clear();
    auto previous
        = wxSetAssertHandler([](const wxString&, int, const wxString& func, const wxString& cond, const wxString&) {
              failures.push_back(cond.ToStdString() + " in " + func.ToStdString());
          });
    float one = 1.0f;
    NewWindowFunc(eWinFuncHann, 1, true, &one);
    DerivativeOfWindowFunc(eWinFuncHann, 0, false, &one);
    wxSetAssertHandler(previous);
    ASSERT_EQ(failures.size(), 2u);
    EXPECT_EQ(failures[0], "NumSamples > 0 in NewWindowFunc");
    EXPECT_EQ(failures[1], "NumSamples > 0 in DerivativeOfWindowFunc");
    EXPECT_EQ(one, 1.0f);
}

TEST(DerivativeOfWindowFunc, matchesTheSlopeOfTheWindow)
{
    const int M = 256;
    for (int type : { eWinFuncHamming, eWinFuncHann, eWinFuncBlackman, eWinFuncBlackmanHarris, eWinFuncWelch }) {
        const auto w = Window(type, M + 1, true);
        std::vector<float> d(M + 1, 1.0f);
        DerivativeOfWindowFunc(type, M + 1, true, d.data());
        for (int i = 2; i < M - 2; ++i) {
            ASSERT_NEAR(d[i], (w[i + 1] - w[i - 1]) / 2, 2e-4) << type << " at " << i;
        }
    }
    // Rectangular: impulses at the edges.
    std::vector<float> r(5, 1.0f);
    DerivativeOfWindowFunc(eWinFuncRectangular, 5, true, r.data());
    EXPECT_EQ(r, (std::vector<float> { 1, 0, 0, 0, -1 }));
    // Gaussian: the slope divided by the exponent's scale -2a^2.
    const auto g = Window(eWinFuncGaussian25, 257, true);
    std::vector<float> dg(257, 1.0f);
    DerivativeOfWindowFunc(eWinFuncGaussian25, 257, true, dg.data());
    for (int i = 2; i < 254; ++i) {
        ASSERT_NEAR(dg[i] * -12.5f, (g[i + 1] - g[i - 1]) / 2, 2e-4) << i;
    }
}
} // namespace
