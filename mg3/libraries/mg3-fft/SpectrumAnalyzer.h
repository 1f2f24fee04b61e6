#pragma once

#include "FFT.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

//! Mean power spectrum in dB of the windows of data (half overlapping), or with autocorrelation a
//! pruned, cube-root autocorrelation for pitch estimation (reversed: output[half - 1 - lag]).
//! False when data is shorter than one window.
bool ComputeAveragedSpectrum(
    const float* data, size_t width, size_t windowSize, float* output, bool autocorrelation, int windowFunc);

//! The cubic through (0, y0), (1, y1), (2, y2), (3, y3), evaluated at x.
float CubicInterpolate(float y0, float y1, float y2, float y3, float x);
//! Where that cubic has its maximum (its value goes to maxOut), or -1 when it has no turning point.
float CubicPeak(float y0, float y1, float y2, float y3, float& maxOut);

//! Keeps one analysis of a selection: a spectrum in dB, three autocorrelations or the cepstrum.
class SpectrumAnalyzer
{
public:
    enum Algorithm : int {
        Spectrum,
        Autocorrelation,
        CubeRootAutocorrelation,
        EnhancedAutocorrelation,
        Cepstrum,
        NumAlgorithms
    };

    using ProgressFn = std::function<void(int64_t position, int64_t total)>;

    //! False (and empty) on a window size outside 32 ... 131072, an unknown algorithm or window, or
    //! data shorter than one window.
    bool Calculate(Algorithm algorithm, int windowFunc, size_t windowSize, double rate, const float* data,
        size_t dataLen, float* yMin = nullptr, float* yMax = nullptr, ProgressFn progress = {});

    //! Mean value between two frequencies (bins for Spectrum, lags in seconds otherwise).
    float ValueBetween(float freq0, float freq1) const;
    //! The peak nearest xPos (first one past it if closer); its value goes to yOut.
    float FindPeak(float xPos, float* yOut) const;

    int ProcessedSize() const { return int(mProcessed.size() / 2); }
    const float* Processed() const { return mProcessed.data(); }

private:
    Algorithm mAlgorithm = Spectrum;
    double mRate = 0;
    size_t mWindowSize = 0;
    std::vector<float> mProcessed;
};
