#include "EbuR128Meter.h"

#include <algorithm>
#include <cmath>

namespace {
// 10^(-0.691 / 10): the BS.1770 offset folded into the returned mean square
constexpr double OutputScale = 0.8529037031;
} // namespace

EbuR128Meter::EbuR128Meter(double rate, size_t channels)
    : mLoudnessHist { new std::int64_t[HistogramSize] }
    , mSampleCount { 0 }
    , mBlockPosition { 0 }
    , mBlockRingSize { 0 }
    , mChannelCount { channels }
    , mRate { rate }
    , mBlockSize { static_cast<size_t>(std::ceil(0.4 * rate)) }
    , mBlockStep { static_cast<size_t>(std::ceil(0.1 * rate)) }
    , mWeighting { new Biquad[2 * channels] }
{
    mBlock.reset(new double[mBlockSize]());
    std::fill_n(mLoudnessHist.get(), HistogramSize, 0);
    const auto weighting = MakeKWeighting(rate);
    for (size_t channel = 0; channel < channels; ++channel) {
        mWeighting[2 * channel] = weighting[0];
        mWeighting[2 * channel + 1] = weighting[1];
        mWeighting[2 * channel].Reset();
        mWeighting[2 * channel + 1].Reset();
    }
}

std::unique_ptr<Biquad[]> EbuR128Meter::MakeKWeighting(double rate)
{
    std::unique_ptr<Biquad[]> stages { new Biquad[2] };

    // High shelf of about +4 dB above 1.5 kHz: the acoustic effect of the head
    {
        const double K = std::tan(M_PI * 1681.974450955533 / rate);
        const double Vh = 1.5848647011308556;
        const double Vb = 1.2587209302325617;
        const double Q = 0.7071752369554196;
        const double a0 = 1 + K / Q + K * K;
        Biquad& s = stages[0];
        s.fNumerCoeffs[Biquad::B0] = (Vh + Vb * K / Q + K * K) / a0;
        s.fNumerCoeffs[Biquad::B1] = 2 * (K * K - Vh) / a0;
        s.fNumerCoeffs[Biquad::B2] = (Vh - Vb * K / Q + K * K) / a0;
        s.fDenomCoeffs[Biquad::A1] = 2 * (K * K - 1) / a0;
        s.fDenomCoeffs[Biquad::A2] = (1 - K / Q + K * K) / a0;
    }
    // High pass at about 38 Hz
    {
        const double K = std::tan(M_PI * 38.13547087602444 / rate);
        const double Q = 0.5003270373238773;
        const double a0 = 1 + K / Q + K * K;
        Biquad& s = stages[1];
        s.fNumerCoeffs[Biquad::B0] = 1;
        s.fNumerCoeffs[Biquad::B1] = -2;
        s.fNumerCoeffs[Biquad::B2] = 1;
        s.fDenomCoeffs[Biquad::A1] = 2 * (K * K - 1) / a0;
        s.fDenomCoeffs[Biquad::A2] = (1 - K / Q + K * K) / a0;
    }
    return stages;
}

void EbuR128Meter::AddBlockToHistogram(size_t validLength)
{
    // From now on the ring counts as full
    mBlockRingSize = mBlockSize;

    double sum = 0;
    for (size_t i = 0; i < validLength; ++i)
        sum += mBlock[i];
    const double meanSquare = sum / static_cast<double>(validLength);
    if (!(meanSquare > 0))
        return;

    const double index = std::round((std::log10(meanSquare) - GammaA) / BinWidth - 1);
    if (index < 0)
        return;
    // The range reaches far beyond full scale; anything louder still counts, in the top bin,
    // so that loud material is never mistaken for silence
    const auto bin = std::min(static_cast<std::int64_t>(index), std::int64_t { HistogramSize - 1 });
    ++mLoudnessHist[bin];
}

void EbuR128Meter::HistogramSums(size_t start, double& sum, std::int64_t& count) const
{
    sum = 0;
    count = 0;
    for (size_t i = start; i < HistogramSize; ++i) {
        const auto n = mLoudnessHist[i];
        if (n == 0)
            continue;
        sum += static_cast<double>(n) * std::pow(10.0, (static_cast<double>(i) + 1) * BinWidth + GammaA);
        count += n;
    }
}

double EbuR128Meter::IntegratedLoudness()
{
    double sum;
    std::int64_t count;
    HistogramSums(0, sum, count);
    if (count == 0) {
        // Less than one full block so far, or none inside the histogram: measure what there is
        const size_t length = std::min(mBlockRingSize, mBlockSize);
        if (length == 0)
            return 0;
        AddBlockToHistogram(length);
        HistogramSums(0, sum, count);
        if (count == 0)
            return 0;
    }

    // Relative gate 10 LU below the mean of the counted blocks; below the absolute gate all pass
    const double gammaR = std::log10(sum / static_cast<double>(count)) - 1;
    auto start = static_cast<std::int64_t>(std::round((gammaR - GammaA) / BinWidth - 1)) + 1;
    start = std::clamp<std::int64_t>(start, 0, HistogramSize);
    HistogramSums(static_cast<size_t>(start), sum, count);
    if (count == 0)
        return 0;
    return OutputScale * sum / static_cast<double>(count);
}
