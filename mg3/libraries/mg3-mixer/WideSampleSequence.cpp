#include "WideSampleSequence.h"

#include <algorithm>
#include <cmath>
#include <vector>

WideSampleSequence::~WideSampleSequence() = default;

sampleCount WideSampleSequence::TimeToLongSamples(double t0) const
{
    return sampleCount(std::floor(t0 * GetRate() + 0.5));
}

double WideSampleSequence::LongSamplesToTime(sampleCount pos) const
{
    return pos.as_double() / GetRate();
}

double WideSampleSequence::SnapToSample(double t) const
{
    return LongSamplesToTime(TimeToLongSamples(t));
}

bool WideSampleSequence::GetFloats(size_t iChannel, size_t nBuffers, float* const buffers[], sampleCount start,
    size_t len, bool backwards, fillFormat fill, bool mayThrow, sampleCount* pNumWithinClips) const
{
    // Only the pointer type differs from a typed read; a short array avoids a heap copy.
    constexpr size_t MaxInline = 8;
    samplePtr inlinePointers[MaxInline];
    std::vector<samplePtr> heapPointers;
    samplePtr* pointers = inlinePointers;
    if (nBuffers > MaxInline) {
        heapPointers.resize(nBuffers);
        pointers = heapPointers.data();
    }
    for (size_t i = 0; i < nBuffers; ++i)
        pointers[i] = reinterpret_cast<samplePtr>(buffers[i]);
    const bool result
        = ReadSamples(iChannel, nBuffers, pointers, floatSample, start, len, backwards, fill, mayThrow, pNumWithinClips);
    if (!result) {
        for (size_t i = 0; i < nBuffers; ++i)
            std::fill(buffers[i], buffers[i] + len, 0.0f);
    }
    return result;
}
