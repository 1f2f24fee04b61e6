#include "PhaseMath.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

TEST(PhaseMath, phasesAndRotationsMatchTheLibrary)
{
    std::mt19937 gen(3);
    std::uniform_real_distribution<float> value(-10, 10), angle(-7, 7);
    const int n = 1027; // a scalar tail as well
    std::vector<std::complex<float>> bins(n);
    std::vector<float> target(n), phase(n);
    for (int j = 0; j < n; ++j) {
        bins[j] = { value(gen), value(gen) };
        target[j] = angle(gen);
    }
    // Axes and zero.
    bins[0] = { 0, 0 };
    bins[1] = { -3, 0 };
    bins[2] = { 0, -2 };
    bins[3] = { 0, 5 };
    quill::ComputePhases(bins.data(), phase.data(), n);
    for (int j = 0; j < n; ++j) {
        ASSERT_NEAR(phase[j], std::atan2(bins[j].imag(), bins[j].real()), 3e-7) << j;
    }
    auto rotated = bins;
    quill::RotateBins(rotated.data(), target.data(), phase.data(), n);
    for (int j = 0; j < n; ++j) {
        const auto expected = bins[j] * std::polar(1.0f, target[j] - phase[j]);
        ASSERT_NEAR(rotated[j].real(), expected.real(), 1e-5f * (1 + std::abs(bins[j]))) << j;
        ASSERT_NEAR(rotated[j].imag(), expected.imag(), 1e-5f * (1 + std::abs(bins[j]))) << j;
    }
}
