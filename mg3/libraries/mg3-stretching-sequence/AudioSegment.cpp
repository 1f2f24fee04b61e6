#include "AudioSegment.h"

#include <algorithm>
#include <cstring>

AudioSegment::~AudioSegment() = default;

SilenceSegment::SilenceSegment(size_t numChannels, sampleCount numSamples)
    : mNumChannels(numChannels)
    , mNumRemainingSamples(numSamples)
{ }

size_t SilenceSegment::GetFloats(float* const* buffers, size_t samplesPerChannel)
{
    const size_t count = LimitSampleBufferSize(samplesPerChannel, mNumRemainingSamples);
    for (size_t c = 0; c < mNumChannels; ++c)
        std::memset(buffers[c], 0, count * sizeof(float));
    mNumRemainingSamples -= count;
    return count;
}

bool SilenceSegment::Empty() const
{
    return mNumRemainingSamples <= 0;
}
