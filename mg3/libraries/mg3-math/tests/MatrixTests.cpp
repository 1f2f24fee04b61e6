#include "InterpolateAudio.h"
#include "Matrix.h"

#include "FailedChecks.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {
Matrix Make(std::vector<std::vector<double>> rows)
{
    Matrix m(static_cast<unsigned>(rows.size()), static_cast<unsigned>(rows.empty() ? 0 : rows[0].size()));
    for (unsigned r = 0; r < m.Rows(); ++r)
        for (unsigned c = 0; c < m.Cols(); ++c)
            m[r][c] = rows[r][c];
    return m;
}

std::vector<std::vector<double>> Elements(const Matrix& m)
{
    std::vector<std::vector<double>> rows(m.Rows());
    for (unsigned r = 0; r < m.Rows(); ++r)
        for (unsigned c = 0; c < m.Cols(); ++c)
            rows[r].push_back(m[r][c]);
    return rows;
}

std::vector<double> Elements(const Vector& v)
{
    std::vector<double> e;
    for (unsigned i = 0; i < v.Len(); ++i)
        e.push_back(v[i]);
    return e;
}

std::vector<float> Tones(size_t n)
{
    std::vector<float> v(n);
    for (size_t i = 0; i < n; ++i)
        v[i] = static_cast<float>(0.5 * std::sin(0.07 * i) + 0.3 * std::sin(0.23 * i + 1));
    return v;
}
} // namespace

TEST(Matrix, InversionPivotsAndDetectsSingularity)
{
    Matrix inverse(2, 2);
    ASSERT_TRUE(InvertMatrix(Make({ { 0, 1 }, { 1, 0 } }), inverse));
    EXPECT_EQ(Elements(inverse), Elements(Make({ { 0, 1 }, { 1, 0 } })));
    EXPECT_FALSE(InvertMatrix(Make({ { 1, 2 }, { 2, 4 } }), inverse));

    const Matrix m = Make({ { 4, -2, 1, 0.5 }, { 3, 6, -4, 2 }, { 2, 1, 8, -1 }, { 0, 3, 1, 5 } });
    ASSERT_TRUE(InvertMatrix(m, inverse));
    const Matrix product = MatrixMultiply(m, inverse);
    for (unsigned r = 0; r < 4; ++r)
        for (unsigned c = 0; c < 4; ++c)
            EXPECT_NEAR(product[r][c], r == c ? 1.0 : 0.0, 1e-12);

    Matrix empty(0, 0);
    EXPECT_TRUE(InvertMatrix(empty, inverse));
}

TEST(Matrix, ProductsBlocksAndTransposition)
{
    const Matrix a = Make({ { 1, 2, 3 }, { 4, 5, 6 } });
    EXPECT_EQ(Elements(ScalarMultiply(Make({ { 1, 2 } }), Make({ { 3, 4 } }))), Elements(Make({ { 3, 8 } })));
    EXPECT_EQ(Elements(MatrixMultiply(a, Transpose(a))), Elements(Make({ { 14, 32 }, { 32, 77 } })));
    EXPECT_EQ(Elements(SubMatrix(a, 0, 2, 1, 2)), Elements(Make({ { 2, 3 }, { 5, 6 } })));
    EXPECT_EQ(
        Elements(MatrixConcatenateCols(a, Make({ { 7 }, { 8 } }))), Elements(Make({ { 1, 2, 3, 7 }, { 4, 5, 6, 8 } })));
    EXPECT_EQ(Elements(a + a * 2.0), Elements(Make({ { 3, 6, 9 }, { 12, 15, 18 } })));
    EXPECT_EQ(Elements(MakeIdentity(2)), Elements(Make({ { 1, 0 }, { 0, 1 } })));

    const double data[] = { 1, 2 };
    const Vector v(2, data);
    EXPECT_EQ(Elements(a.Rows() == 2 ? v * a : Vector {}), (std::vector<double> { 9, 12, 15 }));
    const double three[] = { 1, 0, -1 };
    EXPECT_EQ(Elements(a * Vector(3, three)), (std::vector<double> { -2, -2 }));
    EXPECT_EQ(
        Elements(ConcatenateVectors(v, SubVector(Vector(3, three), 1, 2))), (std::vector<double> { 1, 2, 0, -1 }));
    EXPECT_EQ(Elements(v * v - v + v * 0.5), (std::vector<double> { 0.5, 3 }));
    EXPECT_EQ((v + v).Sum(), 6);
    EXPECT_EQ(Vector {}.Sum(), 0);

    Matrix swapped = a;
    swapped.SwapRows(0, 1);
    EXPECT_EQ(Elements(swapped), Elements(Make({ { 4, 5, 6 }, { 1, 2, 3 } })));
    EXPECT_EQ(Elements(a), Elements(Make({ { 1, 2, 3 }, { 4, 5, 6 } })));
}

// Mismatched operands are reported, and nothing outside them is touched
TEST(Matrix, MismatchedDimensionsAreReported)
{
    FailedChecks checks;
    const Matrix a = Make({ { 1, 2, 3 }, { 4, 5, 6 } });
    const Matrix b = Make({ { 1, 2 } });
    const double two[] = { 1, 2 };
    const Vector v(2, two);
    const Vector w(3, two[0] ? std::vector<double> { 1, 1, 1 }.data() : nullptr);
    EXPECT_EQ(Elements(a + b), Elements(Make({ { 2, 4, 0 }, { 0, 0, 0 } })));
    ScalarMultiply(a, b);
    MatrixMultiply(a, a);
    MatrixConcatenateCols(a, b);
    a* v;
    w* a;
    v + w;
    Vector target(2);
    target = w;
    Matrix inverse(2, 2);
    EXPECT_FALSE(InvertMatrix(a, inverse));
    EXPECT_EQ(checks.conditions(),
        (std::vector<std::string> { "left.Rows() == right.Rows()", "left.Cols() == right.Cols()",
            "left.Rows() == right.Rows()", "left.Cols() == right.Cols()", "left.Cols() == right.Rows()",
            "left.Rows() == right.Rows()", "left.Cols() == right.Len()", "left.Len() == right.Rows()",
            "left.Len() == right.Len()", "Len() == other.Len()", "input.Rows() == input.Cols()" }));
}

TEST(InterpolateAudio, TooFewSamplesForAModelGiveAStraightLine)
{
    std::vector<float> buffer { 1.0f, 99.0f, 3.0f, 4.0f };
    InterpolateAudio(buffer.data(), buffer.size(), 1, 1);
    EXPECT_EQ(buffer, (std::vector<float> { 1.0f, 2.0f, 3.0f, 4.0f }));
}

// The purpose: a gap in tonal material is predicted from both sides
TEST(InterpolateAudio, RestoresAGapInTonalAudio)
{
    struct Case
    {
        size_t len, firstBad, numBad;
    };
    for (const auto& c : { Case { 10, 5, 1 }, Case { 200, 90, 20 }, Case { 300, 280, 20 }, Case { 150, 0, 12 } }) {
        const auto original = Tones(c.len);
        auto buffer = original;
        for (size_t i = c.firstBad; i < c.firstBad + c.numBad; ++i)
            buffer[i] = 0.9f;
        InterpolateAudio(buffer.data(), buffer.size(), c.firstBad, c.numBad);
        for (size_t i = 0; i < c.len; ++i) {
            if (i >= c.firstBad && i < c.firstBad + c.numBad)
                EXPECT_NEAR(buffer[i], original[i], 0.01) << c.len << " " << c.firstBad << " " << i;
            else
                EXPECT_EQ(buffer[i], original[i]);
        }
    }
}

// A run at the start is repaired through the mirrored buffer, with the run at its end
TEST(InterpolateAudio, RunAtTheStartMirrorsTheRunAtTheEnd)
{
    auto forward = Tones(100);
    auto mirrored = std::vector<float>(forward.rbegin(), forward.rend());
    InterpolateAudio(forward.data(), 100, 0, 8);
    InterpolateAudio(mirrored.data(), 100, 92, 8);
    for (size_t i = 0; i < 8; ++i)
        EXPECT_NEAR(forward[i], mirrored[99 - i], 2e-3);
}

TEST(InterpolateAudio, DegenerateRuns)
{
    // A run over the whole buffer is reported and changes nothing
    FailedChecks checks;
    auto all = Tones(16);
    const auto original = all;
    InterpolateAudio(all.data(), all.size(), 0, 16);
    EXPECT_EQ(all, original);
    EXPECT_EQ(checks.conditions().size(), 1u);

    // Everything but the first sample bad: no slope to continue, the value is held and decays
    std::vector<float> one { 0.5f, 9, 9, 9 };
    InterpolateAudio(one.data(), one.size(), 1, 3);
    const std::vector<float> held { 0.5f, 0.5f, 0.5f * 0.9f, 0.5f * 0.9f * 0.9f };
    EXPECT_EQ(one, held);

    // Everything but the last sample bad: the same, mirrored
    std::vector<float> last { 9, 9, 9, 0.5f };
    InterpolateAudio(last.data(), last.size(), 0, 3);
    EXPECT_EQ(last, std::vector<float>(held.rbegin(), held.rend()));

    // Continuing a slope at the end, decaying
    std::vector<float> ramp { 0.1f, 0.2f, 0, 0 };
    InterpolateAudio(ramp.data(), ramp.size(), 2, 2);
    EXPECT_FLOAT_EQ(ramp[2], 0.3f);
    EXPECT_FLOAT_EQ(ramp[3], 0.3f * 0.9f + 0.09f);
}

// A run reaching past the end is reported and repaired only inside the buffer
TEST(InterpolateAudio, RunPastTheEndIsReported)
{
    FailedChecks checks;
    std::vector<float> heap(Tones(40));
    InterpolateAudio(heap.data(), heap.size(), 35, 10);
    InterpolateAudio(heap.data(), heap.size(), 50, 2);
    EXPECT_EQ(checks.conditions().size(), 2u);
    for (float x : heap)
        EXPECT_TRUE(std::isfinite(x));
}
