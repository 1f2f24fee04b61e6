#pragma once

#include <optional>
#include <string>

//! Developer overrides of the stretcher's built-in choices: numbers read from text files in the tuning
//! directory while the preference "/TimeAndPitch/TuningOn" is set. Each call reads its file anew; not
//! for the audio thread.
namespace TimeAndPitchTuning {
//! The configuration directory followed by "/TimeAndPitchTuning/", in the C library's encoding.
std::string Directory();
std::optional<double> ReadNumber(const char* name);
std::optional<int> ReadInteger(const char* name);

//! Source samples after which one formant frame is logged.
std::optional<int> LogSample(int sampleRate);
//! Cut-off quefrency of the formant shifter, seconds; negative values are ignored.
std::optional<double> CutoffQuefrency();
//! FFT size for core and formant shifter; exponents outside 5 ... 16 (sizes the SIMD FFT cannot plan
//! or the stretcher's blocks cannot feed) are ignored.
std::optional<int> FftSize();
std::optional<bool> ReduceImaging();

//! Every override at once, read when a stretcher is made, so that none of its later calls reads
//! preferences or files.
struct Overrides
{
    std::optional<int> logSample;
    std::optional<double> cutoffQuefrency;
    std::optional<int> fftSize;
    std::optional<bool> reduceImaging;
};
Overrides ReadAll(int sampleRate);
} // namespace TimeAndPitchTuning
