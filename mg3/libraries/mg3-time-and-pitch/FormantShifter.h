#pragma once

#include "FormantShifterLogger.h"
#include "RealFft.h"

#include <complex>
#include <memory>
#include <vector>

//! Keeps a pitch-shifted frame's spectral envelope where the source had it: estimates the envelope by
//! cepstral smoothing, reads it back stretched along frequency and weights the bins by the ratio.
//! Runs on the stretcher's thread, through the core's timbre callback.
class FormantShifter
{
public:
    FormantShifter(int sampleRate, double cutoffQuefrency, FormantShifterLoggerInterface& logger);

    //! fftSize must equal the core's FFT size.
    void Configure(size_t fftSize);
    //! Drops the FFT: Process then changes nothing.
    void Disable();

    //! power: N / 2 + 1 values |X|^2; spectrum: N / 2 + 1 bins changed in place; factor: 1 / pitch factor.
    void Process(const float* power, std::complex<float>* spectrum, double factor);

private:
    const double mCutoffQuefrency;
    const int mSampleRate;
    FormantShifterLoggerInterface& mLogger;
    std::unique_ptr<RealFft> mFft;
    ChannelSpectra mSpectrum;
    ChannelFrames mCepstrum;
    std::vector<float> mEnvelope;
    std::vector<float> mWeights;
    std::vector<float> mResampled;
};
