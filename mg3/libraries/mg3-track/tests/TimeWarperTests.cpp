#include "TimeWarper.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>

#include <wx/debug.h>
#include <wx/string.h>

namespace {

TEST(TimeWarper, SimpleWarpersAtTheirPoints)
{
    struct Case
    {
        const char* what;
        std::function<std::unique_ptr<TimeWarper>()> make;
        double in, out;
    };
    const Case cases[] = {
        { "paste shorter, before", [] { return std::make_unique<PasteTimeWarper>(5, 3); }, 2, 2 },
        { "paste shorter, clamped", [] { return std::make_unique<PasteTimeWarper>(5, 3); }, 4, 3 },
        { "paste shorter, at end", [] { return std::make_unique<PasteTimeWarper>(5, 3); }, 5, 3 },
        { "paste shorter, after", [] { return std::make_unique<PasteTimeWarper>(5, 3); }, 6, 4 },
        { "paste longer, inside", [] { return std::make_unique<PasteTimeWarper>(5, 8); }, 4.9, 4.9 },
        { "paste longer, at end", [] { return std::make_unique<PasteTimeWarper>(5, 8); }, 5, 8 },
        { "paste longer, after", [] { return std::make_unique<PasteTimeWarper>(5, 8); }, 6, 9 },
        { "linear below", [] { return std::make_unique<LinearTimeWarper>(1, 3, 2, 5); }, 0, 1 },
        { "linear above", [] { return std::make_unique<LinearTimeWarper>(1, 3, 2, 5); }, 4, 9 },
        { "identity", [] { return std::make_unique<IdentityTimeWarper>(); }, 3.25, 3.25 },
        { "shift",
            [] { return std::make_unique<ShiftTimeWarper>(std::make_unique<LinearTimeWarper>(0, 0, 1, 2), 1); }, 1,
            4 },
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(c.make()->Warp(c.in), c.out) << c.what;
}

TEST(TimeWarper, RateAndStretchWarpersIntegrateTheReciprocalRate)
{
    // Region [0, 1], rates 1 -> 2; expected values are the closed-form integrals
    struct Case
    {
        const char* what;
        std::function<std::unique_ptr<TimeWarper>()> make;
        double atHalf, atOne;
    };
    const double ln2 = std::log(2.0);
    const Case cases[] = {
        { "LinearInputRate", [] { return std::make_unique<LinearInputRateTimeWarper>(0, 1, 1, 2); },
            std::log(1.5), ln2 },
        { "LinearOutputRate", [] { return std::make_unique<LinearOutputRateTimeWarper>(0, 1, 1, 2); },
            2.0 / 3.0 * (std::sqrt(2.5) - 1), 2.0 / 3.0 },
        { "LinearInputStretch", [] { return std::make_unique<LinearInputStretchTimeWarper>(0, 1, 1, 2); }, 0.4375,
            0.75 },
        { "LinearOutputStretch", [] { return std::make_unique<LinearOutputStretchTimeWarper>(0, 1, 1, 2); },
            (1 - std::sqrt(0.5)) / ln2, 0.5 / ln2 },
        { "GeometricInput", [] { return std::make_unique<GeometricInputTimeWarper>(0, 1, 1, 2); },
            (1 - std::sqrt(0.5)) / ln2, 0.5 / ln2 },
        { "GeometricOutput", [] { return std::make_unique<GeometricOutputTimeWarper>(0, 1, 1, 2); },
            std::log(1.5), ln2 },
    };
    for (const auto& c : cases) {
        const auto warper = c.make();
        EXPECT_NEAR(warper->Warp(0), 0, 1e-12) << c.what;
        EXPECT_NEAR(warper->Warp(0.5), c.atHalf, 1e-6) << c.what;
        EXPECT_NEAR(warper->Warp(1), c.atOne, 1e-6) << c.what;
    }
    // No clamping: times outside the region are extrapolated
    EXPECT_DOUBLE_EQ(LinearInputStretchTimeWarper(0, 1, 1, 2).Warp(2), 1);
}

std::string gLastCondition;
void RecordAssertion(const wxString&, int, const wxString&, const wxString& cond, const wxString&)
{
    gLastCondition = cond.ToStdString();
}

TEST(TimeWarper, RefusedPreconditionsAreReportedAndTheWarperStillBuilt)
{
    const auto previous = wxSetAssertHandler(RecordAssertion);
    gLastCondition.clear();
    LinearInputRateTimeWarper warper(0, 1, 0, 2);
    wxSetAssertHandler(previous);
    EXPECT_EQ(gLastCondition, "mRStart != 0.0");
    EXPECT_FALSE(std::isfinite(warper.Warp(0.5)));
}

} // namespace
