#include "TimeAndPitch.h"

#include "PhaseMath.h"
#include "RealFft.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <random>
#include <vector>

namespace quill {
namespace {
constexpr float TwoPi = 6.2831855f;
constexpr float InverseTwoPi = 0.15915494f;

inline float WrapPhase(float x)
{
    return x - std::rint(x * InverseTwoPi) * TwoPi;
}

//! Power-of-two ring of floats; grows (never shrinks), wraps with a mask.
class RingBuffer
{
public:
    ~RingBuffer() { std::free(mData); }

    void Grow(int required)
    {
        if (mSize >= required) {
            return;
        }
        int size = 1;
        while (size < required) {
            size *= 2;
        }
        auto data = static_cast<float*>(std::realloc(mData, sizeof(float) * size));
        if (!data) {
            throw std::bad_alloc();
        }
        std::fill(data + mSize, data + size, 0.0f);
        mData = data;
        mSize = size;
        mMask = size - 1;
    }

    void Clear()
    {
        if (mData) {
            std::fill(mData, mData + mSize, 0.0f);
        }
        mPosition = 0;
    }

    float& At(int offset) { return mData[(mPosition + offset) & mMask]; }

    //! Writes count samples at the position and advances past them.
    void Write(const float* in, int count)
    {
        const int start = mPosition & mMask;
        const int first = std::min(count, mSize - start);
        std::memcpy(mData + start, in, sizeof(float) * first);
        std::memcpy(mData, in + first, sizeof(float) * (count - first));
        mPosition = (mPosition + count) & mMask;
    }

    void Push(float value)
    {
        mData[mPosition] = value;
        mPosition = (mPosition + 1) & mMask;
    }

    //! Copies the count samples before the position, oldest first.
    void CopyLast(float* out, int count) const
    {
        const int start = (mPosition - count) & mMask;
        const int first = std::min(count, mSize - start);
        std::memcpy(out, mData + start, sizeof(float) * first);
        std::memcpy(out + first, mData, sizeof(float) * (count - first));
    }

    //! Adds gain * in[i] at the position plus offset plus i.
    void AddAt(int offset, const float* in, int count, float gain)
    {
        const int start = (mPosition + offset) & mMask;
        const int first = std::min(count, mSize - start);
        for (int i = 0; i < first; ++i) {
            mData[start + i] += gain * in[i];
        }
        for (int i = first; i < count; ++i) {
            mData[i - first] += gain * in[i];
        }
    }

    //! Copies count samples from the position into out, zeroes them in the ring and advances.
    void Take(float* out, int count)
    {
        const int start = mPosition & mMask;
        const int first = std::min(count, mSize - start);
        if (out) {
            std::memcpy(out, mData + start, sizeof(float) * first);
            std::memcpy(out + first, mData, sizeof(float) * (count - first));
        }
        std::fill(mData + start, mData + start + first, 0.0f);
        std::fill(mData, mData + (count - first), 0.0f);
        mPosition = (mPosition + count) & mMask;
    }

private:
    float* mData = nullptr;
    int mPosition = 0;
    int mSize = 0;
    int mMask = -1;
};

} // namespace

struct TimeAndPitch::impl
{
    explicit impl(int fftSize)
        : fft(fftSize)
        , randomGenerator(0)
    { }

    RealFft fft;
    std::mt19937 randomGenerator;
    RingBuffer resampleInput[2];
    RingBuffer analysis[2];
    RingBuffer output[2];
    RingBuffer windowSum;
    ChannelFrames frames;
    ChannelSpectra spectra;
    ChannelFrames power;
    ChannelFrames phase;
    ChannelFrames previousPhase;
    ChannelFrames synthesisPhase;
    ChannelFrames hann;
    ChannelFrames hannSquared;
    ChannelFrames previousPower;
    ChannelFrames randomPhases;
    double exactAnalysisHop = 512;
    double analysisHopError = 0;
    double exactSynthesisHop = 0;
    double pendingSynthesisHop = 512;
    double synthesisHopError = 0;
    std::vector<int> peaks;
    std::vector<int> troughs;
};

TimeAndPitch::TimeAndPitch(int fftSize, bool reduceImaging, TimbreCallback callback)
    : mFftSize(fftSize)
    , mReduceImaging(reduceImaging)
    , mTimbreCallback(std::move(callback))
    , mBinCount(fftSize / 2 + 1)
{ }

TimeAndPitch::~TimeAndPitch() = default;

void TimeAndPitch::Prepare(int channelCount, int maxBlockSize)
{
    const int N = mFftSize, B = mBinCount;
    d = std::make_unique<impl>(N);
    mChannelCount = channelCount;
    mMaxBlockSize = maxBlockSize;
    d->frames.Resize(channelCount, N);
    for (int c = 0; c < channelCount; ++c) {
        d->resampleInput[c].Grow(maxBlockSize + 6);
        d->analysis[c].Grow(N);
        d->output[c].Grow(N + 2 * maxBlockSize);
    }
    d->windowSum.Grow(N + 2 * maxBlockSize);
    d->spectra.Resize(channelCount, B);
    d->power.Resize(1, B);
    d->previousPower.Resize(1, B);
    d->phase.Resize(channelCount, B);
    d->previousPhase.Resize(channelCount, B);
    d->synthesisPhase.Resize(channelCount, B);
    d->randomPhases.Resize(1, B);
    std::uniform_real_distribution<float> uniform;
    for (int j = 0; j < B; ++j) {
        d->randomPhases[0][j] = uniform(d->randomGenerator) * 6.2831855f - 3.1415927f;
    }
    mPhaseStep = 2 * M_PI / N;
    d->hann.Resize(1, N);
    d->hannSquared.Resize(1, N);
    for (int i = 0; i < N; ++i) {
        // Periodic, so that the squares of windows a quarter apart add up to a constant.
        const float h = 0.5f - 0.5f * std::cos(2.0f * float(M_PI) * float(i) / float(N));
        d->hann[0][i] = h;
        d->hannSquared[0][i] = h * h;
    }
    d->peaks.reserve(B);
    d->troughs.reserve(B);
    ClearState();
}

void TimeAndPitch::ClearState()
{
    const int B = mBinCount;
    for (int c = 0; c < mChannelCount; ++c) {
        d->resampleInput[c].Clear();
        d->analysis[c].Clear();
        d->output[c].Clear();
        std::fill(d->previousPhase[c], d->previousPhase[c] + B, 0.0f);
        std::fill(d->synthesisPhase[c], d->synthesisPhase[c] + B, 0.0f);
    }
    d->windowSum.Clear();
    std::fill(d->previousPower[0], d->previousPower[0] + B, 0.0f);
    mAnalysisHopCounter = 0;
    mAvailableOutput = 0;
    mOutputWriteOffset = 0;
    d->analysisHopError = 0;
    d->synthesisHopError = 0;
    d->exactSynthesisHop = 0;
    mResamplePosition = 0;
}

void TimeAndPitch::SetRatios(double timeStretch, double pitchFactor)
{
    const double N = mFftSize;
    mPitchFactor = pitchFactor;
    mOverallRatio = timeStretch * pitchFactor;
    if (mOverallRatio <= 1) {
        mOverlap = 4;
        d->exactAnalysisHop = N / 4;
        d->pendingSynthesisHop = N / (4 / mOverallRatio);
    } else {
        mOverlap = 4 * mOverallRatio;
        d->exactAnalysisHop = N / (4 * mOverallRatio);
        d->pendingSynthesisHop = N / 4;
    }
    // The synthesis hop follows on the next pop, so frames already placed keep their spacing.
    if (d->exactSynthesisHop == 0) {
        d->exactSynthesisHop = d->pendingSynthesisHop;
    }
}

void TimeAndPitch::PushInput(const float* const* input, int count)
{
    for (int c = 0; c < mChannelCount; ++c) {
        d->resampleInput[c].Write(input[c], count);
    }
    mResamplePosition -= count;
    const double p0 = mResamplePosition;
    if (d->exactSynthesisHop == 0) {
        d->exactSynthesisHop = d->pendingSynthesisHop;
    }
    const int hopS = int(d->exactSynthesisHop + d->synthesisHopError);
    const int hopA = int(d->exactAnalysisHop + d->analysisHopError);

    double p = p0;
    int k = 0;
    while (p < 0) {
        const int i0 = int(std::floor(p));
        const float f = float(p - i0);
        for (int c = 0; c < mChannelCount; ++c) {
            auto& ring = d->resampleInput[c];
            const float y0 = ring.At(i0 - 6), y1 = ring.At(i0 - 5), y2 = ring.At(i0 - 4), y3 = ring.At(i0 - 3),
                        y4 = ring.At(i0 - 2), y5 = ring.At(i0 - 1);
            float value = y2;
            if (f != 0) {
                // 6-point, 5th-order Lagrange interpolation between y2 and y3.
                const float c0 = y2;
                const float c1 = y0 / 20.0f - y1 / 2.0f - y2 / 3.0f + y3 - y4 / 4.0f + y5 / 30.0f;
                const float c2 = 2.0f / 3.0f * (y1 + y3) - 5.0f / 4.0f * y2 - (y0 + y4) / 24.0f;
                const float c3 = 5.0f / 12.0f * y2 - 7.0f / 12.0f * y3 + 7.0f / 24.0f * y4 - (y0 + y1 + y5) / 24.0f;
                const float c4 = y2 / 4.0f - (y1 + y3) / 6.0f + (y0 + y4) / 24.0f;
                const float c5 = (y3 - y2) / 12.0f + (y1 - y4) / 24.0f + (y5 - y0) / 120.0f;
                value = c0 + f * (c1 + f * (c2 + f * (c3 + f * (c4 + f * c5))));
            }
            d->analysis[c].Push(value);
        }
        ++k;
        if (mAnalysisHopCounter + 1 < hopA) {
            ++mAnalysisHopCounter;
        } else {
            mAnalysisHopCounter = mAnalysisHopCounter + 1 - hopA;
            d->synthesisHopError += d->exactSynthesisHop - hopS;
            d->analysisHopError += d->exactAnalysisHop - hopA;
            for (int c = 0; c < mChannelCount; ++c) {
                d->analysis[c].CopyLast(d->frames[c], mFftSize);
            }
            ProcessHop(hopA, hopS);
        }
        // Recomputed from p0 rather than accumulated, so rounding does not drift.
        p = p0 + k * mPitchFactor;
    }
    mResamplePosition = p;
}

void TimeAndPitch::PopOutput(float* const* output, int count)
{
    for (int c = 0; c < mChannelCount; ++c) {
        d->output[c].Take(output[c], count);
        float* out = output[c];
        for (int i = 0; i < count; ++i) {
            const float w = d->windowSum.At(i);
            // 1 / w where the frames overlap (w is 1 there); below a window sum of 1/4 the gain
            // falls off as 16 w, so the thinly covered start after a clear is attenuated, never
            // amplified, and a ratio of 1 passes the input through at its level.
            out[i] = out[i] * w / std::max(w * w, 0.0625f);
        }
    }
    d->windowSum.Take(nullptr, count);
    mOutputWriteOffset -= count;
    mAvailableOutput -= count;
    d->exactSynthesisHop = d->pendingSynthesisHop;
}

int TimeAndPitch::InputToNextHop() const
{
    return std::max(0, int(std::ceil(d->exactAnalysisHop)) - mAnalysisHopCounter + 1);
}

int TimeAndPitch::AvailableOutput() const
{
    return mAvailableOutput;
}

// Three quarters of a frame, plus the resampler's delay of 4 samples: a core at ratio 1 delays its
// input by exactly this much.
int TimeAndPitch::BaseLatency() const
{
    return mFftSize - mFftSize / 4 + 4;
}

int TimeAndPitch::LatencyForRatio(float overallRatio) const
{
    const float a = overallRatio < 1 ? 1.0f / 3.0f : 2.0f / 3.0f;
    return int((overallRatio * a + (1 - a)) * float(BaseLatency()));
}

void TimeAndPitch::ShiftPitchInPlace(float* const* samples, int count, double pitchFactor)
{
    SetRatios(1, pitchFactor);
    PushInput(samples, count);
    PopOutput(samples, count);
}

void HalfSwap(float* samples, int length)
{
    const int half = length / 2;
    std::swap_ranges(samples, samples + half, samples + half);
}

void TimeAndPitch::ProcessHop(int hopA, int hopS)
{
    const int N = mFftSize, B = mBinCount, C = mChannelCount;
    auto& frames = d->frames;
    if (d->exactAnalysisHop == d->exactSynthesisHop) {
        // Identity: the frame only takes its share of the overlap-add window.
        const float* w2 = d->hannSquared[0];
        for (int c = 0; c < C; ++c) {
            float* f = frames[c];
            for (int i = 0; i < N; ++i) {
                f[i] *= w2[i];
            }
        }
    } else {
        if (C == 2) {
            float* l = frames[0];
            float* r = frames[1];
            for (int i = 0; i < N; ++i) {
                const float mid = 0.5f * (l[i] + r[i]);
                const float side = 0.5f * (l[i] - r[i]);
                l[i] = mid;
                r[i] = side;
            }
        }
        const float* w = d->hann[0];
        for (int c = 0; c < C; ++c) {
            float* f = frames[c];
            for (int i = 0; i < N; ++i) {
                f[i] *= w[i];
            }
            HalfSwap(f, N);
        }
        d->fft.Forward(frames, d->spectra);
        float* power = d->power[0];
        for (int j = 0; j < B; ++j) {
            power[j] = std::norm(d->spectra[0][j]);
        }
        for (int c = 0; c < C; ++c) {
            ComputePhases(d->spectra[c], d->phase[c], B);
        }
        if (mTimbreCallback) {
            mTimbreCallback(1 / mPitchFactor, d->spectra[0], power);
        }
        if (mReduceImaging && mPitchFactor < 1) {
            ScrambleImageBins();
        }
        PropagatePhases(float(hopA), float(hopS), C);
        for (int c = 0; c < C; ++c) {
            float* psi = d->synthesisPhase[c];
            for (int j = 0; j < B; ++j) {
                psi[j] = WrapPhase(psi[j]);
            }
            // The bin keeps its magnitude and takes the synthesis phase; phase added by the hooks stays.
            RotateBins(d->spectra[c], psi, d->phase[c], B);
        }
        d->fft.Inverse(d->spectra, frames);
        const float scale = 1.0f / float(N);
        for (int c = 0; c < C; ++c) {
            float* f = frames[c];
            for (int i = 0; i < N; ++i) {
                f[i] *= scale;
            }
        }
        if (C == 2) {
            float* l = frames[0];
            float* r = frames[1];
            for (int i = 0; i < N; ++i) {
                const float mid = l[i], side = r[i];
                l[i] = mid + side;
                r[i] = mid - side;
            }
        }
        for (int c = 0; c < C; ++c) {
            float* f = frames[c];
            HalfSwap(f, N);
            for (int i = 0; i < N; ++i) {
                f[i] *= w[i];
            }
        }
    }

    // Squared Hann windows a quarter apart sum to 1.5; this gain brings the window sum to 1.
    const float gain = float((8.0 / 3.0) / mOverlap * mOverallRatio);
    for (int c = 0; c < C; ++c) {
        d->output[c].AddAt(mOutputWriteOffset, frames[c], N, gain);
    }
    d->windowSum.AddAt(mOutputWriteOffset, d->hannSquared[0], N, gain);
    mAvailableOutput += hopS;
    mOutputWriteOffset += hopS;
}

void TimeAndPitch::PropagatePhases(float hopA, float hopS, int channels)
{
    const int B = mBinCount;
    const float ratio = hopS / hopA;
    const float omega = float(mPhaseStep);
    const float* P = d->power[0];
    const float* Q = d->previousPower[0];
    auto& peaks = d->peaks;
    auto& troughs = d->troughs;

    // A bin is a peak where last hop's power is at least this hop's power at both neighbours.
    peaks.clear();
    troughs.clear();
    int trough = 0;
    float minimum = P[0];
    if (Q[0] >= P[1]) {
        peaks.push_back(0);
        troughs.push_back(0);
    }
    for (int j = 1; j < B - 1; ++j) {
        if (Q[j] >= P[j - 1] && Q[j] >= P[j + 1]) {
            peaks.push_back(j);
            troughs.push_back(trough);
            trough = j;
            minimum = P[j];
        } else if (P[j] < minimum) {
            trough = j;
            minimum = P[j];
        }
    }
    if (Q[B - 1] > P[B - 2]) {
        peaks.push_back(B - 1);
        troughs.push_back(trough);
    }
    if (peaks.empty()) {
        peaks.push_back(int(std::max_element(Q, Q + B) - Q));
    }

    for (int c = 0; c < channels; ++c) {
        const float* phi = d->phase[c];
        const float* prev = d->previousPhase[c];
        float* psi = d->synthesisPhase[c];
        for (int k : peaks) {
            const float dphi = WrapPhase(phi[k] - prev[k] - (hopA * omega) * float(k));
            psi[k] = psi[k] + dphi * ratio + float(k) * (hopS * omega);
        }
        // Bins between peaks keep their phase offsets to the nearest peak, scaled by the ratio.
        for (int k = peaks.front(); k >= 1; --k) {
            psi[k - 1] = psi[k] - WrapPhase(phi[k] - phi[k - 1]) * ratio;
        }
        for (size_t i = 1; i < peaks.size(); ++i) {
            const int a = peaks[i - 1], b = peaks[i], t = troughs[i];
            if (t > a) {
                for (int k = a; k <= t - 1; ++k) {
                    psi[k + 1] = psi[k] + WrapPhase(phi[k + 1] - phi[k]) * ratio;
                }
            }
            if (b > t + 1) {
                for (int k = b; k >= t + 2; --k) {
                    psi[k - 1] = psi[k] - WrapPhase(phi[k] - phi[k - 1]) * ratio;
                }
            }
        }
        for (int k = peaks.back(); k <= B - 2; ++k) {
            psi[k + 1] = psi[k] + WrapPhase(phi[k + 1] - phi[k]) * ratio;
        }
    }

    std::copy(P, P + B, d->previousPower[0]);
    for (int c = 0; c < mChannelCount; ++c) {
        std::copy(d->phase[c], d->phase[c] + B, d->previousPhase[c]);
    }
}

void TimeAndPitch::ScrambleImageBins()
{
    const int B = mBinCount;
    // First bin above the band the downward resampling filled, rounded up to a multiple of 16.
    const int cutoff = int(16 * std::ceil(((mFftSize / 2) * mPitchFactor + 1) / 16));
    if (cutoff >= B) {
        return;
    }
    const int count = B - cutoff;
    float* rp = d->randomPhases[0];
    std::complex<float>* s = d->spectra[0];
    for (int i = 0; i < count; ++i) {
        s[cutoff + i] *= std::complex<float>(std::cos(rp[i]), std::sin(rp[i]));
    }
    std::uniform_int_distribution<int> pick(0, count - 1);
    const int shift = pick(d->randomGenerator);
    std::rotate(rp, rp + shift, rp + count);
}
} // namespace quill
