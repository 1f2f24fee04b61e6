#pragma once

#include <complex>

namespace quill {
//! phase[j] = the angle of bins[j], four bins at a time; within 2e-7 rad of atan2f.
void ComputePhases(const std::complex<float>* bins, float* phase, int count);
//! bins[j] *= exp(i * (target[j] - phase[j])): gives each bin the target phase and keeps anything
//! added on top of the analysed phase.
void RotateBins(std::complex<float>* bins, const float* target, const float* phase, int count);
} // namespace quill
