#pragma once

#include <complex>
#include <functional>
#include <memory>

namespace quill {
//! Pitch by resampling, then time by a phase vocoder, on one or two channels with a fixed latency.
//! One thread at a time. Everything is allocated in Prepare: pushes, pops and hops allocate nothing.
class TimeAndPitch
{
public:
    //! Called once per hop with (1 / pitch factor, channel 0's spectrum of N / 2 + 1 bins, its power).
    //! It may change the spectrum in place and must not keep the pointers.
    using TimbreCallback = std::function<void(double factor, std::complex<float>* spectrum, const float* power)>;

    //! fftSize: a power of two of at least 32.
    TimeAndPitch(int fftSize, bool reduceImaging, TimbreCallback callback);
    ~TimeAndPitch();

    TimeAndPitch(const TimeAndPitch&) = delete;
    TimeAndPitch& operator=(const TimeAndPitch&) = delete;

    //! Must come first: sizes everything for channelCount (1 or 2) and blocks of at most maxBlockSize.
    void Prepare(int channelCount, int maxBlockSize);
    //! Back to the freshly prepared state; ratios, windows and random phases remain.
    void ClearState();
    void SetRatios(double timeStretch, double pitchFactor);

    //! count <= the prepared maximum block size, samples per channel.
    void PushInput(const float* const* input, int count);
    //! count <= AvailableOutput().
    void PopOutput(float* const* output, int count);

    //! Resampled samples still needed for the next hop, plus one.
    int InputToNextHop() const;
    int AvailableOutput() const;
    int BaseLatency() const;
    int LatencyForRatio(float overallRatio) const;

    //! The caller must know that count samples become available from count pushed ones.
    void ShiftPitchInPlace(float* const* samples, int count, double pitchFactor);

private:
    struct impl;

    void ProcessHop(int hopA, int hopS);
    void PropagatePhases(float hopA, float hopS, int channels);
    void ScrambleImageBins();

    const int mFftSize;
    std::unique_ptr<impl> d;
    const bool mReduceImaging;
    TimbreCallback mTimbreCallback;
    int mChannelCount = 1;
    int mMaxBlockSize = 1024;
    double mResamplePosition = 0;
    int mAvailableOutput = 0;
    const int mBinCount;
    double mOverlap = 4;
    int mAnalysisHopCounter = 0;
    double mPhaseStep = 0;
    double mOverallRatio = 1;
    double mPitchFactor = 1;
    int mOutputWriteOffset = 0;
};

//! Swaps element i with element i + length / 2: a circular shift by half the length.
void HalfSwap(float* samples, int length);
} // namespace quill
