#pragma once

#include "AudioGraphBuffers.h"
#include "AudioGraphSource.h"
#include "ChannelMapping.h"
#include "DownmixSource.h"

#include <memory>
#include <vector>

/*! Mixes the channels of several upstreams onto the output channels, with their gains.

 Runs on the thread of the mixer that owns it; Produce takes no lock and allocates nothing (its
 flag and gain arrays are sized when the stage is made). When an upstream fails, Produce fails:
 a failed effect is not mistaken for the end of the mix. */
class DownmixStage final : public AudioGraph::Source
{
public:
    DownmixStage(std::vector<std::unique_ptr<DownmixSource>> downmixSources, size_t numChannels, size_t bufferSize,
        GainMode gainMode);
    ~DownmixStage() override;

    bool CanUseBuffers(const AudioGraph::Buffers& buffers) const override;
    bool CanUseBlockSize(size_t blockSize) const override;
    //! The longest of the upstreams' counts, the shorter ones contributing what they gave; none when one fails
    std::optional<size_t> Produce(AudioGraph::Buffers& data, size_t bound) override;
    sampleCount RemainingSamples() const override;
    bool DoneWithBlock() override;

private:
    std::vector<std::unique_ptr<DownmixSource>> mDownmixSources;
    AudioGraph::Buffers mFloatBuffers;
    const size_t mNumChannels;
    const GainMode mGainMode;
    std::unique_ptr<bool[]> mFlags;
    std::vector<float> mGains;
};
