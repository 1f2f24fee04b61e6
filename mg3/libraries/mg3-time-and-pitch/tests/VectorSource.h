#pragma once

#include "TimeAndPitchInterface.h"

#include <algorithm>
#include <vector>

//! Stands in for a wave clip: plays its channels from the start, then zeros; counts what was asked.
class VectorSource final : public TimeAndPitchSource
{
public:
    explicit VectorSource(std::vector<std::vector<float>> channels)
        : mChannels(std::move(channels))
    { }

    void PullSamples(float* const* buffers, size_t samplesPerChannel) override
    {
        ++calls;
        for (size_t c = 0; c < mChannels.size(); ++c) {
            const auto& ch = mChannels[c];
            for (size_t i = 0; i < samplesPerChannel; ++i) {
                const size_t at = position + i;
                buffers[c][i] = at < ch.size() ? ch[at] : 0.0f;
            }
        }
        position += samplesPerChannel;
    }

    size_t position = 0;
    int calls = 0;

private:
    std::vector<std::vector<float>> mChannels;
};
