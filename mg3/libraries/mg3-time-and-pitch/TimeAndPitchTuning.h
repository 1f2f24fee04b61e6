#pragma once

#include <optional>
#include <string>

//! Developer overrides of the stretcher's built-in choices: numbers read from text files in the tuning
//! directory while the preference "/TimeAndPitch/TuningOn" is set. Each call reads its file anew.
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
} // namespace TimeAndPitchTuning
