#pragma once

#include <cstddef>

/*! Replaces buffer[firstBad .. firstBad + numBad - 1] by values predicted from the good samples
 around them (least-squares autoregressive interpolation); other samples are left alone.
 Time and memory grow with the square of len: pass a short window around the damage. */
void InterpolateAudio(float* buffer, size_t len, size_t firstBad, size_t numBad);
