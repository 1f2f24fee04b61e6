#pragma once

/*! Where processed audio from an audio graph goes back into wave tracks: written in place over
 the channels it was read from, or appended to a generated track. The caller keeps the channels
 and tracks alive until after Flush, then reads IsOk. Runs on the thread that runs the graph. */

#include "AudioGraphSink.h"
#include "SampleFormat.h"

class WaveChannel;
class WaveTrack;

namespace AudioGraph {
class Buffers;
}

class WaveTrackSink final : public AudioGraph::Sink
{
public:
    WaveTrackSink(WaveChannel& left, WaveChannel* pRight, WaveTrack* pGenerated, sampleCount start, bool isProcessor,
        sampleFormat effectiveFormat);
    ~WaveTrackSink() override;

    bool CanUseBuffers(const AudioGraph::Buffers& buffers) const override;
    //! Nothing to do: the block is taken when room is made
    bool AcceptBlock(AudioGraph::Buffers& data, size_t curBlockSize) override;
    //! Writes out what the buffers hold when a block no longer fits; false once a write was refused
    bool MakeRoom(AudioGraph::Buffers& data) override;

    //! Writes out the rest and turns a generated track's append buffers into blocks
    void Flush(AudioGraph::Buffers& data);
    //! Whether every in-place write was accepted
    bool IsOk() const { return mOk; }

private:
    void DoConsume(AudioGraph::Buffers& data);

    WaveChannel& mLeft;
    WaveChannel* const mpRight;
    WaveTrack* const mpGenerated;
    WaveChannel* mGeneratedLeft = nullptr;
    WaveChannel* mGeneratedRight = nullptr;
    const bool mIsProcessor;
    const sampleFormat mEffectiveFormat;
    sampleCount mOutPos;
    bool mOk = true;
};
