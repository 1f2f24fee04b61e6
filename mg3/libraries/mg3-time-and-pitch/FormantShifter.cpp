#include "FormantShifter.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {
// A quadratic fit of log2 on the mantissa, exact enough for an envelope and much cheaper than log2f.
float FastLog2(float x)
{
    uint32_t bits;
    std::memcpy(&bits, &x, sizeof bits);
    const int e = int((bits >> 23) & 0xff) - 128;
    bits = (bits & 0x807fffffu) | (127u << 23);
    float m;
    std::memcpy(&m, &bits, sizeof m);
    return (m * -0.33582878f + 2.0f) * m - 0.65871757f + float(e);
}
} // namespace

FormantShifter::FormantShifter(int sampleRate, double cutoffQuefrency, FormantShifterLoggerInterface& logger)
    : mCutoffQuefrency(cutoffQuefrency)
    , mSampleRate(sampleRate)
    , mLogger(logger)
{ }

void FormantShifter::Configure(size_t fftSize)
{
    const int N = int(fftSize), B = N / 2 + 1;
    mFft = std::make_unique<RealFft>(N);
    mSpectrum.Resize(1, B);
    mCepstrum.Resize(1, N);
    mEnvelope.assign(B, 0.0f);
    mWeights.assign(B, 0.0f);
    mResampled.assign(B, 0.0f);
}

void FormantShifter::Disable()
{
    mFft.reset();
}

void FormantShifter::Process(const float* power, std::complex<float>* spectrum, double factor)
{
    if (factor <= 0 || mCutoffQuefrency == 0 || !mFft) {
        return;
    }
    const int N = mFft->Size(), B = N / 2 + 1;
    mLogger.LogValue(N, "fftSize");

    // log2(|X| / N)
    std::complex<float>* s = mSpectrum[0];
    const float logN = FastLog2(float(N));
    for (int j = 0; j < B; ++j) {
        s[j] = { 0.5f * FastLog2(power[j]) - logN, 0.0f };
    }
    mFft->Inverse(mSpectrum, mCepstrum);
    float* cepstrum = mCepstrum[0];
    mLogger.LogArray(cepstrum, N, "cepstrum");

    // Keep the low quefrencies (and their mirror): the smooth envelope, not the harmonics.
    const int K = int(mSampleRate * mCutoffQuefrency * factor);
    if (K < N / 2) {
        std::fill(cepstrum + K + 1, cepstrum + N - K, 0.0f);
    }
    mLogger.LogArray(cepstrum, N, "cepstrumLiftered");

    mFft->Forward(mCepstrum, mSpectrum);
    float* envelope = mEnvelope.data();
    for (int j = 0; j < B; ++j) {
        envelope[j] = std::exp2(s[j].real() / float(N));
    }
    mLogger.LogArray(envelope, B, "envelope");

    float* weights = mWeights.data();
    for (int j = 0; j < B; ++j) {
        const float e = envelope[j];
        weights[j] = std::isfinite(e) && std::abs(e) >= FLT_MIN ? 1.0f / e : 0.0f;
    }

    // The envelope read at j / factor: where the source had the formant that landed on bin j.
    const int L = int(std::min<double>(B * factor, B));
    if (L == 0) {
        std::fill(envelope, envelope + B, 0.0f);
    } else {
        auto fold = [N](int k) {
            int r = std::abs(k) % N;
            return r > N / 2 ? N - r : r;
        };
        for (int j = 0; j < L; ++j) {
            const double x = j / factor;
            const int q = int(x);
            const float f = float(x - q);
            mResampled[j] = f * envelope[fold(q + 1)] + (1 - f) * envelope[fold(q)];
        }
        std::copy(mResampled.begin(), mResampled.begin() + L, envelope);
        std::fill(envelope + L, envelope + B, 0.0f);
    }
    mLogger.LogArray(envelope, B, "envelopeResampled");

    // The limit keeps a vanishing envelope from amplifying a bin without bound.
    for (int j = 0; j < B; ++j) {
        weights[j] = std::min(weights[j] * envelope[j], 100.0f);
    }
    std::fill(weights + L, weights + B, 1.0f);
    mLogger.LogArray(weights, B, "weights");

    const float n = float(N);
    mLogger.LogTransformed(spectrum, B, "magnitude", [n](const std::complex<float>& c) { return std::abs(c) / n; });
    for (int j = 0; j < B; ++j) {
        spectrum[j] *= weights[j];
    }
    mLogger.LogTransformed(
        spectrum, B, "weightedMagnitude", [n](const std::complex<float>& c) { return std::abs(c) / n; });
    mLogger.FinishFrame(spectrum, N);
}
