#include "WideSampleSource.h"

#include "AudioGraphBuffers.h"
#include "WideSampleSequence.h"

#include <algorithm>

WideSampleSource::WideSampleSource(
    const WideSampleSequence& sequence, size_t nChannels, sampleCount start, sampleCount len, Poller pollUser)
    : mSequence(sequence)
    , mnChannels(std::clamp<size_t>(nChannels, 1, 2))
    , mPollUser(std::move(pollUser))
    , mPos(start)
    , mOutputRemaining(std::max(sampleCount(0), len))
{ }

WideSampleSource::~WideSampleSource() = default;

bool WideSampleSource::CanUseBuffers(const AudioGraph::Buffers& buffers) const
{
    return mOutputRemaining == 0 || buffers.ChannelCount() > 0;
}

bool WideSampleSource::CanUseBlockSize(size_t) const
{
    return true;
}

std::optional<size_t> WideSampleSource::Produce(AudioGraph::Buffers& data, size_t bound)
{
    const size_t room = data.Remaining();
    const auto remaining = RemainingSamples();
    if (!mInitialized || mFetched < bound) {
        const size_t free = room > mFetched ? room - mFetched : 0;
        const size_t n = std::min<sampleCount>(free, remaining).as_size_t();
        float* pointers[2] {};
        const size_t nBuffers = std::min<size_t>(mnChannels, data.ChannelCount());
        for (unsigned c = 0; c < nBuffers; ++c)
            pointers[c] = data.GetWritePosition(c) + mFetched;
        if (n > 0 && nBuffers > 0)
            mSequence.GetFloats(0, nBuffers, pointers, mPos, n, false, fillZero, true);
        mPos += n;
        mFetched += n;
        mInitialized = true;
    }
    mLastProduced = std::min<sampleCount>(bound, std::min<sampleCount>(room, remaining)).as_size_t();
    return mLastProduced;
}

sampleCount WideSampleSource::RemainingSamples() const
{
    return std::max(sampleCount(0), mOutputRemaining);
}

bool WideSampleSource::DoneWithBlock()
{
    mOutputRemaining -= mLastProduced;
    mFetched -= std::min(mFetched, mLastProduced);
    mLastProduced = 0;
    return mPollUser ? mPollUser(mPos) : true;
}
