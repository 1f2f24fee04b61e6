#pragma once

#include "AudioGraphSource.h"

#include <functional>

class WideSampleSequence;

/*! Reads one or two channels of a sequence as they are, from a start sample for a length, into the
 buffers of a pipeline. Runs on the thread of its consumer; allocates nothing. */
class WideSampleSource final : public AudioGraph::Source
{
public:
    //! Called with the next position after every block; false stops the pipeline
    using Poller = std::function<bool(sampleCount blockEnd)>;

    WideSampleSource(
        const WideSampleSequence& sequence, size_t nChannels, sampleCount start, sampleCount len, Poller pollUser);
    ~WideSampleSource() override;

    bool CanUseBuffers(const AudioGraph::Buffers& buffers) const override;
    bool CanUseBlockSize(size_t blockSize) const override;
    std::optional<size_t> Produce(AudioGraph::Buffers& data, size_t bound) override;
    sampleCount RemainingSamples() const override;
    bool DoneWithBlock() override;

private:
    const WideSampleSequence& mSequence;
    const size_t mnChannels;
    const Poller mPollUser;
    sampleCount mPos;
    sampleCount mOutputRemaining;
    size_t mLastProduced = 0;
    size_t mFetched = 0;
    bool mInitialized = false;
};
