#pragma once

// Helpers to build and read clips in tests.

#include "MemorySampleBlockFactory.h"
#include "SequenceTestSupport.h"
#include "WaveClip.h"

#include <memory>
#include <vector>

//! A clip of the given channels, each holding the samples, flushed
inline std::shared_ptr<WaveClip> MakeClip(const SampleBlockFactoryPtr& factory,
    const std::vector<std::vector<float>>& channels, int rate = 1000, sampleFormat format = floatSample)
{
    auto clip = std::make_shared<WaveClip>(channels.size(), factory, format, rate);
    std::vector<constSamplePtr> buffers;
    for (const auto& channel : channels)
        buffers.push_back(AsSamples(channel));
    if (!channels.empty() && !channels[0].empty())
        clip->Append(buffers.data(), floatSample, channels[0].size(), 1, floatSample);
    clip->Flush();
    return clip;
}

//! The visible samples of one channel
inline std::vector<float> Audible(const WaveClip& clip, size_t channel = 0)
{
    std::vector<float> out(std::max<long long>(0, clip.GetVisibleSampleCount().as_long_long()));
    if (!out.empty())
        clip.GetSamples(channel, reinterpret_cast<samplePtr>(out.data()), floatSample, 0, out.size());
    return out;
}

inline std::vector<float> Concat(std::vector<float> a, const std::vector<float>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}
