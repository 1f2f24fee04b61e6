#pragma once

#include "AudioGraphSource.h"
#include "EffectInterface.h"

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace AudioGraph {
class Buffers;
}

/*! Runs real-time effect instances over the samples of an upstream source, or, given a length,
 generates that many samples. A processor's latency is discarded at the start and flushed out
 with silence once the upstream ends, so its output lines up with its input.

 Runs on the thread of its consumer. Produce and DoneWithBlock take no lock and allocate nothing;
 the pointer lists for the instances are sized when the stage is made. */
class EffectStage final : public AudioGraph::Source
{
    struct CreateToken
    {
        explicit CreateToken() = default;
    };

public:
    using Factory = std::function<std::shared_ptr<EffectInstance>()>;

    /*! channel -1 means all nInputChannels. None when an instance cannot be made or initialised,
     or when an instance takes no channels. inBuffers, settings and upstream must outlive the stage. */
    static std::unique_ptr<EffectStage> Create(int channel, size_t nInputChannels, AudioGraph::Source& upstream,
        AudioGraph::Buffers& inBuffers, const Factory& factory, EffectSettings& settings, double sampleRate,
        std::optional<sampleCount> genLength);

    //! Throws std::exception where Create answers none
    EffectStage(CreateToken, int channel, size_t nInputChannels, AudioGraph::Source& upstream,
        AudioGraph::Buffers& inBuffers, const Factory& factory, EffectSettings& settings, double sampleRate,
        std::optional<sampleCount> genLength);
    EffectStage(const EffectStage&) = delete;
    EffectStage& operator=(const EffectStage&) = delete;
    //! Finalizes every instance
    ~EffectStage() override;

    bool CanUseBuffers(const AudioGraph::Buffers& buffers) const override;
    bool CanUseBlockSize(size_t blockSize) const override;
    std::optional<size_t> Produce(AudioGraph::Buffers& data, size_t bound) override;
    //! Saturates at the largest count while the latency is not known yet
    sampleCount RemainingSamples() const override;
    bool DoneWithBlock() override;

    //! The names given to an instance: (mono), (front left, front right), (front left) or (front right)
    static ChannelNames MakeChannelNames(size_t nInputChannels, int channel);

private:
    std::optional<size_t> FetchAndProcess(AudioGraph::Buffers& data, size_t bound, bool doZeros, size_t outputOffset);
    bool Process(
        EffectInstance& instance, size_t channel, AudioGraph::Buffers& data, size_t length, size_t outputOffset);

    AudioGraph::Source& mUpstream;
    AudioGraph::Buffers& mInBuffers;
    std::vector<std::shared_ptr<EffectInstance>> mInstances;
    EffectSettings& mSettings;
    const double mSampleRate;
    const bool mIsProcessor;
    const size_t mnInputChannels;
    sampleCount mDelayRemaining;
    size_t mLastProduced = 0;
    size_t mLastZeroes = 0;
    bool mLatencyDone = false;
    bool mCleared = false;
    std::vector<const float*> mInPointers;
    std::vector<float*> mOutPointers;
};
