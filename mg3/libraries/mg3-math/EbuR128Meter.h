#pragma once

#include "Biquad.h"

#include <cstddef>
#include <cstdint>
#include <memory>

/*! Integrated loudness by the EBU R128 / ITU-R BS.1770 method: K-weighting, mean square over 400 ms
 blocks overlapping by 75 %, an absolute gate at -70 LUFS and a relative gate 10 LU below the mean
 of the blocks above it. Blocks are counted in a fine histogram of their mean square instead of
 being stored, so memory stays fixed however long the audio is. */
class EbuR128Meter
{
public:
    EbuR128Meter(double rate, size_t channels);

    static std::unique_ptr<Biquad[]> MakeKWeighting(double rate);

    //! For each frame channel 0 comes first: it starts the frame's sum, the others add to it
    void ProcessChannelSample(float x, size_t channel)
    {
        Biquad* const stages = &mWeighting[2 * channel];
        const float weighted = stages[1].ProcessSample(stages[0].ProcessSample(x));
        const double square = static_cast<double>(weighted) * weighted;
        if (channel == 0)
            mBlock[mBlockPosition] = square;
        else
            mBlock[mBlockPosition] += square;
    }

    //! Closes the current frame, once per frame after all its channels
    void AdvanceFrame()
    {
        ++mBlockPosition;
        ++mBlockRingSize;
        if (mBlockPosition % mBlockStep == 0 && mBlockRingSize >= mBlockSize)
            AddBlockToHistogram(mBlockSize);
        if (mBlockPosition == mBlockSize)
            mBlockPosition = 0;
        ++mSampleCount;
    }

    //! The gated mean square; 10 log10 of it is the loudness in LUFS. 0 for silence.
    double IntegratedLoudness();

    static constexpr int HistogramSize = 65536;
    //! Lowest and highest loudness the histogram holds, in the log10 domain of the mean square
    static constexpr double GammaA = (-70.0 + 0.691) / 10.0;
    static constexpr double GammaTop = (70.0 + 0.691) / 10.0;
    static constexpr double BinWidth = (GammaTop - GammaA) / HistogramSize;

private:
    void AddBlockToHistogram(size_t validLength);
    void HistogramSums(size_t start, double& sum, std::int64_t& count) const;

    std::unique_ptr<std::int64_t[]> mLoudnessHist;
    std::unique_ptr<double[]> mBlock;
    std::int64_t mSampleCount;
    size_t mBlockPosition;
    size_t mBlockRingSize;
    size_t mChannelCount;
    double mRate;
    size_t mBlockSize;
    size_t mBlockStep;
    // Two K-weighting stages per channel, channel by channel
    std::unique_ptr<Biquad[]> mWeighting;
};
