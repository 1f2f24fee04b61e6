#include "SpectrumTransformer.h"

#include <gtest/gtest.h>

#include <wx/debug.h>
#include <wx/string.h>

#include <cmath>
#include <random>

namespace {
class Collecting : public SpectrumTransformer
{
public:
    using SpectrumTransformer::SpectrumTransformer;

    std::vector<float> output;
    int outputs = 0;
    int finishes = 0;
    bool refuseStart = false;

protected:
    void OnOutput(const float* buffer, size_t count) override
    {
        output.insert(output.end(), buffer, buffer + count);
        ++outputs;
    }
    bool OnStart() override { return !refuseStart; }
    bool OnFinish() override
    {
        ++finishes;
        return true;
    }
};

std::vector<float> Noise(size_t n)
{
    std::mt19937 gen(7);
    std::uniform_real_distribution<float> dist(-1, 1);
    std::vector<float> v(n);
    for (auto& x : v) {
        x = dist(gen);
    }
    return v;
}

const SpectrumTransformer::WindowProcessor unchanged = [](SpectrumTransformer&) { return true; };

TEST(SpectrumTransformer, leadingPaddingResynthesisesTheInputFromItsFirstSample)
{
    const size_t W = 256, step = 64;
    Collecting t(true, eWinFuncHann, eWinFuncRectangular, W, 4, true, true);
    ASSERT_TRUE(t.Start(1));
    const auto x = Noise(5000);
    ASSERT_TRUE(t.ProcessSamples(unchanged, x.data(), W - 1));
    EXPECT_EQ(t.outputs, 0);
    ASSERT_TRUE(t.ProcessSamples(unchanged, x.data() + W - 1, 1));
    EXPECT_EQ(t.outputs, 1);
    ASSERT_TRUE(t.ProcessSamples(unchanged, x.data() + W, x.size() - W));
    ASSERT_TRUE(t.Finish(unchanged));
    EXPECT_EQ(t.finishes, 1);
    // Trailing padding flushes every input sample through.
    ASSERT_GE(t.output.size(), x.size());
    EXPECT_EQ(t.output.size() % step, 0u);
    for (size_t i = 0; i < x.size(); ++i) {
        ASSERT_NEAR(t.output[i], x[i], 1e-5) << i;
    }
}

TEST(SpectrumTransformer, withoutLeadingPaddingTheFirstBlocksArePartial)
{
    const size_t W = 256, step = 64;
    Collecting t(true, eWinFuncHann, eWinFuncRectangular, W, 4, false, false);
    ASSERT_TRUE(t.Start(1));
    const auto x = Noise(2048);
    ASSERT_TRUE(t.ProcessSamples(unchanged, x.data(), W));
    EXPECT_EQ(t.outputs, 1);
    ASSERT_TRUE(t.ProcessSamples(unchanged, x.data() + W, x.size() - W));
    // Block b is input samples b*step ... ; from the fourth on every window has contributed.
    for (size_t i = 3 * step; i < t.output.size(); ++i) {
        ASSERT_NEAR(t.output[i], x[i], 1e-5) << i;
    }
    double firstError = 0;
    for (size_t i = 0; i < step; ++i) {
        firstError += std::abs(t.output[i] - x[i]);
    }
    EXPECT_GT(firstError, 1.0);
    // Finish without trailing padding only calls OnFinish.
    const auto count = t.outputs;
    ASSERT_TRUE(t.Finish(unchanged));
    EXPECT_EQ(t.outputs, count);
    EXPECT_EQ(t.finishes, 1);
}

TEST(SpectrumTransformer, queueLengthDelaysTheOutput)
{
    const size_t W = 128, step = 32;
    for (size_t q : { 1u, 3u }) {
        Collecting t(true, eWinFuncHann, eWinFuncHann, W, 4, true, true);
        ASSERT_TRUE(t.Start(q));
        EXPECT_EQ(t.TotalQueueSize(), q);
        std::vector<size_t> filled;
        auto record = [&](SpectrumTransformer& s) {
            filled.push_back(s.FilledQueueSize());
            return true;
        };
        const auto x = Noise(1024);
        ASSERT_TRUE(t.ProcessSamples(record, x.data(), x.size()));
        ASSERT_TRUE(t.Finish(record));
        EXPECT_EQ(filled.front(), 1u);
        EXPECT_EQ(filled.back(), q);
        // Hann in and out still sum to one; the delay only shifts when output starts.
        for (size_t i = 0; i < x.size(); ++i) {
            ASSERT_NEAR(t.output[i], x[i], 1e-5) << q << " " << i;
        }
        const size_t blocksBeforeFirstOutput = (W - step) / step + q;
        EXPECT_EQ(t.outputs, int((x.size() + step - 1) / step + blocksBeforeFirstOutput) - int(W / step + q - 1));
    }
}

TEST(SpectrumTransformer, windowsHoldTheSpectrumAndChangesReachTheOutput)
{
    const size_t W = 256;
    Collecting t(true, eWinFuncRectangular, eWinFuncHann, W, 4, true, true);
    ASSERT_TRUE(t.Start(1));
    std::vector<float> x(4096);
    for (size_t i = 0; i < x.size(); ++i) {
        x[i] = float(std::cos(2 * M_PI * 16 * double(i) / W));
    }
    float bin16 = 0;
    auto silenceAll = [&](SpectrumTransformer& s) {
        auto& w = s.Newest();
        bin16 = std::max(bin16, std::hypot(w.mReal[16], w.mImag[16]));
        std::fill(w.mReal.begin(), w.mReal.end(), 0.0f);
        std::fill(w.mImag.begin(), w.mImag.end(), 0.0f);
        return true;
    };
    ASSERT_TRUE(t.ProcessSamples(silenceAll, x.data(), x.size()));
    EXPECT_NEAR(bin16, W / 2.0, 1e-2);
    for (float v : t.output) {
        ASSERT_EQ(v, 0.0f);
    }
}

TEST(SpectrumTransformer, aProcessorThatFailsStopsAfterItsStep)
{
    Collecting t(true, eWinFuncHann, eWinFuncRectangular, 64, 4, true, false);
    ASSERT_TRUE(t.Start(1));
    int calls = 0;
    auto failThird = [&](SpectrumTransformer&) { return ++calls != 3; };
    const auto x = Noise(1000);
    EXPECT_FALSE(t.ProcessSamples(failThird, x.data(), x.size()));
    EXPECT_EQ(calls, 3);
    // Steps 1 and 2 filled the pipe; step 3 emitted nothing.
    EXPECT_EQ(t.outputs, 0);
    EXPECT_TRUE(t.ProcessSamples(failThird, x.data(), 0));

    t.refuseStart = true;
    EXPECT_FALSE(t.Start(2));
}

TEST(SpectrumTransformer, twoRectangularWindowsAreACallerError)
{
    static std::vector<std::string> failures;
    failures.clear();
    auto previous = wxSetAssertHandler([](const wxString&, int, const wxString&, const wxString& cond,
                                           const wxString&) { failures.push_back(cond.ToStdString()); });
    {
        Collecting t(true, eWinFuncRectangular, eWinFuncRectangular, 96, 4, false, false);
    }
    wxSetAssertHandler(previous);
    EXPECT_EQ(failures,
        (std::vector<std::string> { "mWindowSize > 0 && 0 == (mWindowSize & (mWindowSize - 1))",
            "!(inWindowType == eWinFuncRectangular && outWindowType == "
            "eWinFuncRectangular)" }));
}
} // namespace
