#include "SpectrumAnalyzer.h"

#include <algorithm>
#include <cmath>

namespace {
// Subtracts the signal stretched to twice its lag, so that the peaks at multiples of the true period
// shrink (the "enhanced" autocorrelation); values are clipped at 0 before and after.
void PruneDoubledPeaks(float* values, size_t half)
{
    std::vector<float> clipped(half);
    for (size_t i = 0; i < half; ++i) {
        float v = std::max(values[i], 0.0f);
        clipped[i] = v;
        if (i % 2 == 0) {
            v -= clipped[i / 2];
        } else {
            v -= (clipped[i / 2] + clipped[i / 2 + 1]) / 2;
        }
        values[i] = std::max(v, 0.0f);
    }
}

struct Cubic
{
    float a, b, c, d;
};

Cubic CubicThrough(float y0, float y1, float y2, float y3)
{
    return { float(-y0 / 6.0 + y1 / 2.0 - y2 / 2.0 + y3 / 6.0), float(y0 - 5.0 * y1 / 2.0 + 2.0 * y2 - y3 / 2.0),
        float(-11.0 * y0 / 6.0 + 3.0 * y1 - 3.0 * y2 / 2.0 + y3 / 3.0), y0 };
}
} // namespace

bool ComputeAveragedSpectrum(
    const float* data, size_t width, size_t windowSize, float* output, bool autocorrelation, int windowFunc)
{
    if (width < windowSize) {
        return false;
    }
    if (!data || !output) {
        return true;
    }
    const size_t half = windowSize / 2;
    std::vector<float> acc(windowSize, 0.0f), in(windowSize), re(windowSize), im(windowSize), power(windowSize);
    int windows = 0;
    for (size_t start = 0; start + windowSize <= width; start += half) {
        std::copy(data + start, data + start + windowSize, in.begin());
        WindowFunc(windowFunc, windowSize, in.data());
        if (autocorrelation) {
            RealFFT(windowSize, in.data(), re.data(), im.data());
            for (size_t i = 0; i < windowSize; ++i) {
                // Cube root instead of square root: sharper peaks for pitch.
                power[i] = std::pow(re[i] * re[i] + im[i] * im[i], 1.0f / 3.0f);
            }
            RealFFT(windowSize, power.data(), re.data(), im.data());
            for (size_t i = 0; i < half; ++i) {
                acc[i] += re[i];
            }
        } else {
            PowerSpectrum(windowSize, in.data(), power.data());
            for (size_t i = 0; i < half; ++i) {
                acc[i] += power[i];
            }
        }
        ++windows;
    }

    if (autocorrelation) {
        PruneDoubledPeaks(acc.data(), half);
        const float scale = 1.0f / float(windowSize / 4);
        for (size_t i = 0; i < half; ++i) {
            output[half - 1 - i] = acc[i] * scale;
        }
    } else {
        for (size_t i = 0; i < half; ++i) {
            const float t = acc[i] / float(windowSize) / float(windows);
            output[i] = t > 0 ? 10 * std::log10(t) : 0.0f;
        }
    }
    return true;
}

float CubicInterpolate(float y0, float y1, float y2, float y3, float x)
{
    const Cubic k = CubicThrough(y0, y1, y2, y3);
    return x * x * x * k.a + x * x * k.b + x * k.c + k.d;
}

float CubicPeak(float y0, float y1, float y2, float y3, float& maxOut)
{
    const Cubic k = CubicThrough(y0, y1, y2, y3);
    // Zeros of the derivative 3a x^2 + 2b x + c.
    const float da = 3 * k.a, db = 2 * k.b, dc = k.c;
    const float discriminant = db * db - 4 * da * dc;
    if (discriminant < 0) {
        return -1;
    }
    const float x1 = (-db + std::sqrt(discriminant)) / (2 * da);
    const float x2 = (-db - std::sqrt(discriminant)) / (2 * da);
    // The second derivative is negative at the maximum.
    const float x = (2 * da * x1 + db < 0) ? x1 : x2;
    maxOut = x * x * x * k.a + x * x * k.b + x * k.c + k.d;
    return x;
}

bool SpectrumAnalyzer::Calculate(Algorithm algorithm, int windowFunc, size_t windowSize, double rate, const float* data,
    size_t dataLen, float* yMin, float* yMax, ProgressFn progress)
{
    mProcessed.clear();
    mRate = 0;
    mWindowSize = 0;
    if (windowSize < 32 || windowSize > 131072 || algorithm < 0 || algorithm >= NumAlgorithms || windowFunc < 0
        || windowFunc >= WindowFuncCount() || dataLen < windowSize) {
        return false;
    }
    mRate = rate;
    mWindowSize = windowSize;
    mAlgorithm = algorithm;
    const size_t half = windowSize / 2;
    mProcessed.assign(windowSize, 0.0f);

    std::vector<float> win(windowSize, 1.0f);
    WindowFunc(windowFunc, windowSize, win.data());
    // Scale so that a full-scale sine reads 0 dB.
    double wss = 0;
    for (float w : win) {
        wss += w;
    }
    wss = wss > 0 ? 4.0 / (wss * wss) : 1.0;

    std::vector<float> in(windowSize), out(windowSize), outIm(windowSize);
    int windows = 0;
    for (size_t start = 0; start + windowSize <= dataLen; start += half) {
        for (size_t i = 0; i < windowSize; ++i) {
            in[i] = win[i] * data[start + i];
        }
        switch (algorithm) {
        case Spectrum:
            PowerSpectrum(windowSize, in.data(), out.data());
            break;
        case Autocorrelation:
        case CubeRootAutocorrelation:
        case EnhancedAutocorrelation:
            RealFFT(windowSize, in.data(), out.data(), outIm.data());
            for (size_t i = 0; i < windowSize; ++i) {
                const float p = out[i] * out[i] + outIm[i] * outIm[i];
                in[i] = algorithm == Autocorrelation ? std::sqrt(p) : std::pow(p, 1.0f / 3.0f);
            }
            RealFFT(windowSize, in.data(), out.data(), outIm.data());
            break;
        case Cepstrum: {
            RealFFT(windowSize, in.data(), out.data(), outIm.data());
            const float minPower = 1e-20f * float(windowSize) * float(windowSize);
            for (size_t i = 0; i < windowSize; ++i) {
                in[i] = std::log(std::max(out[i] * out[i] + outIm[i] * outIm[i], minPower));
            }
            InverseRealFFT(windowSize, in.data(), nullptr, out.data());
            break;
        }
        default:
            break;
        }
        for (size_t i = 0; i < half; ++i) {
            mProcessed[i] += out[i];
        }
        if (progress) {
            progress(int64_t(start), int64_t(dataLen));
        }
        ++windows;
    }

    float lo = 0, hi = 0;
    switch (algorithm) {
    case Spectrum:
        lo = 1000000;
        hi = -1000000;
        for (size_t i = 0; i < half; ++i) {
            const float v = float(10 * std::log10(double(mProcessed[i]) * wss / windows));
            mProcessed[i] = v;
            if (v > hi) {
                hi = v;
            } else if (v < lo) {
                lo = v;
            }
        }
        break;
    case Autocorrelation:
    case CubeRootAutocorrelation:
    case EnhancedAutocorrelation:
        for (size_t i = 0; i < half; ++i) {
            mProcessed[i] /= float(windows);
        }
        if (algorithm == EnhancedAutocorrelation) {
            PruneDoubledPeaks(mProcessed.data(), half);
        }
        lo = hi = mProcessed[0];
        for (size_t i = 1; i < half; ++i) {
            if (mProcessed[i] > hi) {
                hi = mProcessed[i];
            } else if (mProcessed[i] < lo) {
                lo = mProcessed[i];
            }
        }
        break;
    case Cepstrum:
        for (size_t i = 0; i < half; ++i) {
            mProcessed[i] /= float(windows);
        }
        // The first and last few quefrencies dwarf everything else.
        lo = hi = mProcessed[4];
        for (size_t i = 5; i + 5 <= half; ++i) {
            if (mProcessed[i] > hi) {
                hi = mProcessed[i];
            } else if (mProcessed[i] < lo) {
                lo = mProcessed[i];
            }
        }
        break;
    default:
        break;
    }
    if (yMin) {
        *yMin = lo;
    }
    if (yMax) {
        *yMax = hi;
    }
    return true;
}

float SpectrumAnalyzer::ValueBetween(float freq0, float freq1) const
{
    const int size = ProcessedSize();
    if (size < 1) {
        return 0;
    }
    const float* p = mProcessed.data();
    float bin0, bin1;
    if (mAlgorithm == Spectrum) {
        bin0 = float(freq0 * mWindowSize / mRate);
        bin1 = float(freq1 * mWindowSize / mRate);
    } else {
        bin0 = float(freq0 * mRate);
        bin1 = float(freq1 * mRate);
    }
    const float binwidth = bin1 - bin0;
    if (binwidth < 1.0f) {
        const float binmid = (bin0 + bin1) / 2;
        int i = std::max(1, int(binmid) - 1);
        if (i >= size - 3) {
            i = std::max(0, size - 4);
        }
        if (size < 4) {
            return p[std::min(std::max(0, int(binmid)), size - 1)];
        }
        return CubicInterpolate(p[i], p[i + 1], p[i + 2], p[i + 3], binmid - i);
    }
    bin0 = std::max(bin0, 0.0f);
    bin1 = std::max(0.0f, std::min(bin1, float(size - 1)));
    float value = 0;
    if (int(bin1) > int(bin0)) {
        value += p[int(bin0)] * (int(bin0) + 1 - bin0);
    }
    for (int k = int(bin0) + 1; k < int(bin1); ++k) {
        value += p[k];
    }
    value += p[int(bin1)] * (bin1 - int(bin1));
    return value / binwidth;
}

float SpectrumAnalyzer::FindPeak(float xPos, float* yOut) const
{
    float best = 0, bestValue = 0;
    const int size = ProcessedSize();
    if (size > 1) {
        const float* p = mProcessed.data();
        bool up = p[1] > p[0];
        float bestDist = 1000000;
        for (int bin = 3; bin < size - 1; ++bin) {
            const bool nowUp = p[bin] > p[bin - 1];
            if (!nowUp && up) {
                const int left = bin - 2;
                float valueAtMax = 0;
                const float pos = left + CubicPeak(p[left], p[left + 1], p[left + 2], p[left + 3], valueAtMax);
                const float peak = mAlgorithm == Spectrum ? float(pos * mRate / mWindowSize) : float(pos / mRate);
                if (std::abs(peak - xPos) < bestDist) {
                    best = peak;
                    bestDist = std::abs(peak - xPos);
                    bestValue = valueAtMax;
                    if (peak > xPos) {
                        break;
                    }
                }
            }
            up = nowUp;
        }
    }
    if (yOut) {
        *yOut = bestValue;
    }
    return best;
}
