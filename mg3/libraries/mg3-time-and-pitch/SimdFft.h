#pragma once

#include <cstddef>

// Single-precision FFT on 4-float SSE vectors: FFTPACK-style mixed radix (4, 2, 3, 5) run on four
// interleaved sub-transforms at once, planned once per size, unnormalised.
//
// Canonical complex layout: N interleaved (re, im) pairs. Canonical real layout (N floats):
// X0.re, X(N/2).re, X1.re, X1.im, ..., X(N/2-1).re, X(N/2-1).im.
// Buffers must be 16-byte aligned; input may equal output; backward(forward(x)) == N * x.

enum SimdFftKind {
    SimdFftReal = 0,
    SimdFftComplex = 1,
};

enum SimdFftDirection {
    SimdFftForward = 0,
    SimdFftBackward = 1,
};

struct SimdFftSetup
{
    int N; // real samples (real kind) or complex points (complex kind)
    int vectorCount; // N / 8 (real) or N / 4 (complex)
    int factors[15]; // [0] = N / 4, [1] = factor count, [2...] radixes in application order
    int kind;
    float* twiddle; // one 64-byte aligned block holding every table below

    // Views into the twiddle block (internal).
    int stageCount;
    int stageRadix[13];
    const float* stageTwiddle[13];
    const float* laneTwiddle;
    const float* splitTwiddle;
};

SimdFftSetup* NewSimdFftSetup(int N, int kind);
void DestroySimdFftSetup(SimdFftSetup* setup);

//! Input and output in the canonical layout. `work` holds N floats (real) or 2N (complex), or is null.
void SimdFftTransformOrdered(const SimdFftSetup* setup, const float* input, float* output, float* work, int direction);
//! Spectrum in the internal layout (for convolution without reordering).
void SimdFftTransform(const SimdFftSetup* setup, const float* input, float* output, float* work, int direction);
//! Forward: internal to canonical; backward: canonical to internal.
void SimdFftReorder(const SimdFftSetup* setup, const float* input, float* output, int direction);

//! ab += a * b * scaling, bin by bin, spectra in the internal layout.
void SimdFftConvolveAccumulate(const SimdFftSetup* setup, const float* a, const float* b, float* ab, float scaling);
//! ab = a * b * scaling, bin by bin, spectra in the internal layout.
void SimdFftConvolve(const SimdFftSetup* setup, const float* a, const float* b, float* ab, float scaling);

void* SimdFftAlignedMalloc(size_t bytes);
void SimdFftAlignedFree(void* p);

int SimdFftSimdSize();
int SimdFftMinSize(int kind);
bool SimdFftIsPowerOfTwo(int n);
unsigned SimdFftNextPowerOfTwo(unsigned n);

//! Prints the results of the vector primitives on a few known vectors to standard output.
void SimdFftValidate();

//! Splits n into radixes in the preferred order; returns the factor count, 0 when n does not factor.
int SimdFftFactorize(int n, const int* preferred, int* factorsOut);
