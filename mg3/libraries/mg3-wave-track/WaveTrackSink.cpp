#include "WaveTrackSink.h"

#include "AudioGraphBuffers.h"
#include "WaveTrack.h"

WaveTrackSink::WaveTrackSink(WaveChannel& left, WaveChannel* pRight, WaveTrack* pGenerated, sampleCount start,
    bool isProcessor, sampleFormat effectiveFormat)
    : mLeft(left)
    , mpRight(pRight)
    , mpGenerated(pGenerated)
    , mIsProcessor(isProcessor)
    , mEffectiveFormat(effectiveFormat)
    , mOutPos(start)
{
    if (pGenerated && pGenerated->ChannelCount() > 0) {
        mGeneratedLeft = pGenerated->GetChannel(0).get();
        if (pRight)
            mGeneratedRight = pGenerated->GetChannel(pGenerated->ChannelCount() - 1).get();
    }
}

WaveTrackSink::~WaveTrackSink() = default;

bool WaveTrackSink::CanUseBuffers(const AudioGraph::Buffers& buffers) const
{
    return buffers.ChannelCount() > 0;
}

bool WaveTrackSink::AcceptBlock(AudioGraph::Buffers&, size_t)
{
    return true;
}

bool WaveTrackSink::MakeRoom(AudioGraph::Buffers& data)
{
    if (data.Remaining() < data.BlockSize())
        DoConsume(data);
    return mOk;
}

void WaveTrackSink::Flush(AudioGraph::Buffers& data)
{
    DoConsume(data);
    if (mpGenerated)
        mpGenerated->Flush();
}

void WaveTrackSink::DoConsume(AudioGraph::Buffers& data)
{
    if (data.ChannelCount() == 0)
        return;
    const auto n = static_cast<size_t>(data.Position() - data.GetReadPosition(0));
    if (n == 0)
        return;
    const auto samples = [&](unsigned channel) { return reinterpret_cast<constSamplePtr>(data.GetReadPosition(channel)); };
    if (!mIsProcessor) {
        if (mGeneratedLeft) {
            mGeneratedLeft->AppendSamples(samples(0), floatSample, n);
            if (mGeneratedRight)
                mGeneratedRight->AppendSamples(samples(1), floatSample, n);
        }
    } else if (mOk) {
        mOk = mLeft.SetSamples(samples(0), floatSample, mOutPos, n, mEffectiveFormat);
        if (mpRight && mOk)
            mOk = mpRight->SetSamples(samples(1), floatSample, mOutPos, n, mEffectiveFormat);
    }
    data.Rewind();
    mOutPos += sampleCount(n);
}
