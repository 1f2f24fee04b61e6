#include "InterpolateAudio.h"
#include "Matrix.h"

#include <wx/debug.h>

#include <algorithm>
#include <cstdint>
#include <memory>

namespace {
// About one step of 16-bit audio: keeps the normal equations from being singular on
// digital silence or other exactly predictable material
double SmallNoise()
{
    static thread_local std::uint32_t state = 0x2545F491u;
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return (static_cast<double>(state) * 0x1p-32 - 0.5) / 10000.0;
}

// Used when the model cannot be fitted: a straight line across a gap, or a decaying
// continuation of the last slope at the end of the buffer
void LinearFallback(float* buffer, size_t len, size_t firstBad, size_t numBad)
{
    if (firstBad + numBad >= len) {
        // With only one good sample there is no slope to continue: hold its value, decaying
        float delta = firstBad >= 2 ? buffer[firstBad - 1] - buffer[firstBad - 2] : 0.0f;
        float value = buffer[firstBad - 1];
        for (size_t i = firstBad; i < len; ++i) {
            value += delta;
            buffer[i] = value;
            value *= 0.9f;
            delta *= 0.9f;
        }
        return;
    }
    const float before = buffer[firstBad - 1];
    const float after = buffer[firstBad + numBad];
    const float delta = (after - before) / static_cast<float>(numBad + 1);
    float value = before;
    for (size_t i = firstBad; i < firstBad + numBad; ++i) {
        value += delta;
        buffer[i] = value;
    }
}
} // namespace

void InterpolateAudio(float* buffer, const size_t len, size_t firstBad, size_t numBad)
{
    wxASSERT(len > 0 && numBad < len && firstBad + numBad <= len);
    if (numBad >= len)
        return;
    // A run reaching past the end is repaired only within the buffer
    if (firstBad >= len)
        return;
    numBad = std::min(numBad, len - firstBad);
    if (numBad == 0)
        return;

    // The predictor is fitted on good samples before the run: mirror a run at the start
    if (firstBad == 0) {
        std::unique_ptr<float[]> reversed { new float[len] };
        std::reverse_copy(buffer, buffer + len, reversed.get());
        InterpolateAudio(reversed.get(), len, len - numBad, numBad);
        std::reverse_copy(reversed.get(), reversed.get() + len, buffer);
        return;
    }

    const auto N = static_cast<std::int64_t>(len);
    const auto first = static_cast<std::int64_t>(firstBad);
    const auto bad = static_cast<std::int64_t>(numBad);
    const std::int64_t p = std::min({ 3 * bad, std::int64_t { 50 }, std::max(first - 1, N - (first + bad) - 1) });
    if (p < 3 || p >= N) {
        LinearFallback(buffer, len, firstBad, numBad);
        return;
    }
    const auto order = static_cast<unsigned>(p);
    const auto n = static_cast<unsigned>(len);
    const auto fb = static_cast<unsigned>(firstBad);
    const auto nb = static_cast<unsigned>(numBad);

    Vector s(n, buffer);
    for (unsigned i = 0; i < n; ++i)
        s[i] += SmallNoise();

    // Normal equations of the linear predictor over every window clear of the run
    Matrix X(order, order);
    Vector b(order);
    for (unsigned i = order; i < n; ++i) {
        if (!(i < fb || i - order >= fb + nb))
            continue;
        for (unsigned r = 0; r < order; ++r) {
            for (unsigned c = 0; c < order; ++c)
                X[r][c] += s[i - order + r] * s[i - order + c];
            b[r] += s[i] * s[i - order + r];
        }
    }

    Matrix Xinv(order, order);
    if (!InvertMatrix(X, Xinv)) {
        LinearFallback(buffer, len, firstBad, numBad);
        return;
    }
    const Vector a = Xinv * b;

    // Prediction-error filter as a matrix: row r gives the error of predicting sample r + p
    Matrix A(n - order, n);
    for (unsigned r = 0; r < n - order; ++r) {
        for (unsigned c = 0; c < order; ++c)
            A[r][r + c] = -a[c];
        A[r][r + order] = 1;
    }

    const Matrix U = SubMatrix(A, 0, n - order, fb, nb);
    const Matrix G
        = MatrixConcatenateCols(SubMatrix(A, 0, n - order, 0, fb), SubMatrix(A, 0, n - order, fb + nb, n - (fb + nb)));
    const Vector g = ConcatenateVectors(SubVector(s, 0, fb), SubVector(s, fb + nb, n - (fb + nb)));

    // The missing samples that minimise the total prediction error
    const Matrix Ut = Transpose(U);
    const Matrix X1 = MatrixMultiply(Ut, U);
    Matrix X1inv(nb, nb);
    if (!InvertMatrix(X1, X1inv)) {
        LinearFallback(buffer, len, firstBad, numBad);
        return;
    }
    const Vector e = MatrixMultiply(MatrixMultiply(X1inv * -1, Ut), G) * g;
    for (unsigned i = 0; i < nb; ++i)
        buffer[fb + i] = static_cast<float>(e[i]);
}
