#pragma once

#include <cmath>
#include <vector>

namespace testsignals {
inline std::vector<float> Sine(double frequency, double rate, size_t count, float amplitude = 0.5f)
{
    std::vector<float> v(count);
    for (size_t i = 0; i < count; ++i) {
        v[i] = amplitude * float(std::sin(2 * M_PI * frequency * double(i) / rate));
    }
    return v;
}

//! Frequency of a steady tone from its rising zero crossings (linearly interpolated).
inline double ZeroCrossingFrequency(const float* x, size_t count, double rate)
{
    double first = -1, last = -1;
    int crossings = 0;
    for (size_t i = 1; i < count; ++i) {
        if (x[i - 1] < 0 && x[i] >= 0) {
            const double t = double(i - 1) + x[i - 1] / (x[i - 1] - x[i]);
            if (first < 0) {
                first = t;
            }
            last = t;
            ++crossings;
        }
    }
    if (crossings < 2) {
        return 0;
    }
    return (crossings - 1) / (last - first) * rate;
}

inline double Rms(const float* x, size_t count)
{
    double sum = 0;
    for (size_t i = 0; i < count; ++i) {
        sum += double(x[i]) * x[i];
    }
    return count ? std::sqrt(sum / double(count)) : 0;
}
} // namespace testsignals
