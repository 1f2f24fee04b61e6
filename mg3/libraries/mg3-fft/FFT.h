#pragma once

#include "TranslatableString.h"

#include <cstddef>
#include <memory>

// The engine's Fourier transforms: a radix-2 complex FFT, a packed in-place real FFT of N points done
// with an N/2-point complex transform over shared cached tables, power spectra, and analysis windows
// with their time derivatives.
//
// Packed real spectrum after RealFFTPacked (N floats): [0] = X[0], [1] = X[N/2], and for 1 <= k < N/2
// Re X[k] at BitReversed[k], Im X[k] at BitReversed[k] + 1. InverseRealFFTPacked takes natural order
// ([2k], [2k + 1] = Re, Im X[k]) and leaves the signal, scaled by 1/N, in bit-reversed pair order.

enum WindowFuncType : int {
    eWinFuncRectangular,
    eWinFuncBartlett,
    eWinFuncHamming,
    eWinFuncHann,
    eWinFuncBlackman,
    eWinFuncBlackmanHarris,
    eWinFuncWelch,
    eWinFuncGaussian25,
    eWinFuncGaussian35,
    eWinFuncGaussian45,
    eWinFuncCount
};

//! The tables of one packed real transform of N points (N a power of two, at least 4).
struct FFTParam
{
    std::unique_ptr<int[]> BitReversed; // N/2 entries: offset of complex slot bitrev(i)
    std::unique_ptr<float[]> SinTable; // N entries
    size_t Points = 0; // N/2
};

void ReleaseFFTParam(FFTParam* param);

struct FFTDeleter
{
    void operator()(FFTParam* param) const { ReleaseFFTParam(param); }
};

using HFFT = std::unique_ptr<FFTParam, FFTDeleter>;

//! Tables for N, shared from the cache of ten sizes when possible (thread-safe).
HFFT GetFFTParam(size_t NumSamples);
//! Fresh tables, owned by the handle.
HFFT CreateFFTParam(size_t NumSamples);

//! Out-of-place complex transform; imagIn may be null (zeros). The inverse divides by N.
//! Returns false, writing nothing, when NumSamples is not a power of two of at least 2.
[[nodiscard]] bool ComplexFFT(
    size_t NumSamples, bool InverseTransform, const float* RealIn, const float* ImagIn, float* RealOut, float* ImagOut);

//! Full N-point spectrum of a real signal (upper half mirrored).
void RealFFT(size_t NumSamples, const float* RealIn, float* RealOut, float* ImagOut);
//! Reads RealIn[0 ... N/2] and ImagIn[1 ... N/2-1] (ImagIn may be null), writes N samples.
void InverseRealFFT(size_t NumSamples, const float* RealIn, const float* ImagIn, float* RealOut);
//! Writes N/2 + 1 unnormalised powers.
void PowerSpectrum(size_t NumSamples, const float* In, float* Out);

void RealFFTPacked(float* buffer, const FFTParam& param);
void InverseRealFFTPacked(float* buffer, const FFTParam& param);
void ReorderToSpectrum(const FFTParam& param, const float* buffer, float* RealOut, float* ImagOut);
void ReorderToSignal(const FFTParam& param, const float* buffer, float* TimeOut);

//! Frees the complex transform's bit-reversal tables; the next complex transform builds them again.
void ReleaseBitReversalTables();

int WindowFuncCount();
TranslatableString WindowFuncName(int whichFunction);

//! Multiplies in[0 ... NumSamples-1] by the window. With extraSample the period is NumSamples - 1
//! and the last sample is the first of the next period.
void NewWindowFunc(int whichFunction, size_t NumSamples, bool extraSample, float* in);
//! NewWindowFunc with the extra sample for Hamming, Hann, Blackman and Blackman-Harris.
void WindowFunc(int whichFunction, size_t NumSamples, float* in);
//! Multiplies the array by the window's derivative (for time reassignment).
void DerivativeOfWindowFunc(int whichFunction, size_t NumSamples, bool extraSample, float* in);
