#include "RealFft.h"

#include <cstring>

RealFft::RealFft(int N)
    : mSetup(NewSimdFftSetup(N, SimdFftReal))
    , mWork(static_cast<float*>(SimdFftAlignedMalloc(sizeof(float) * N)))
    , mSize(N)
{ }

RealFft::~RealFft()
{
    DestroySimdFftSetup(mSetup);
    SimdFftAlignedFree(mWork);
}

void RealFft::Forward(const ChannelFrames& time, ChannelSpectra& bins)
{
    const int B = mSize / 2 + 1;
    for (int c = 0; c < time.ChannelCount(); ++c) {
        auto out = reinterpret_cast<float*>(bins[c]);
        SimdFftTransformOrdered(mSetup, time[c], out, mWork, SimdFftForward);
        // The canonical layout shares the first pair between the two real bins: unpack Nyquist to the end.
        const float nyquist = out[1];
        out[1] = 0;
        out[2 * B - 2] = nyquist;
        out[2 * B - 1] = 0;
    }
}

void RealFft::Inverse(const ChannelSpectra& bins, ChannelFrames& time)
{
    const int B = mSize / 2 + 1;
    for (int c = 0; c < bins.ChannelCount(); ++c) {
        auto in = reinterpret_cast<const float*>(bins[c]);
        float* t = time[c];
        std::memcpy(t, in, sizeof(float) * mSize);
        t[1] = in[2 * B - 2];
        SimdFftTransformOrdered(mSetup, t, t, mWork, SimdFftBackward);
    }
}
