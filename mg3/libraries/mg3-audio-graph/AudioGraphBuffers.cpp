#include "AudioGraphBuffers.h"

#include <wx/debug.h>

#include <algorithm>
#include <cstring>

namespace AudioGraph {

Buffers::Buffers(size_t blockSize)
    : mBufferSize { blockSize }
    , mBlockSize { blockSize }
{ }

Buffers::Buffers(unsigned nChannels, size_t blockSize, size_t nBlocks, size_t padding)
{
    Resize(nChannels, blockSize, nBlocks, padding);
}

void Buffers::Resize(unsigned nChannels, size_t blockSize, size_t nBlocks, size_t padding)
{
    const size_t bufferSize = blockSize * nBlocks;
    mBuffers.resize(nChannels);
    mPositions.resize(nChannels);
    for (auto& buffer : mBuffers)
        buffer.resize(bufferSize + padding, 0.0f);
    mBufferSize = bufferSize;
    mBlockSize = blockSize;
    Rewind();
}

void Buffers::Rewind()
{
    for (size_t i = 0; i < mBuffers.size(); ++i)
        mPositions[i] = mBuffers[i].data();
}

size_t Buffers::Offset() const
{
    return mPositions.empty() ? 0 : static_cast<size_t>(mPositions[0] - mBuffers[0].data());
}

size_t Buffers::Remaining() const
{
    // The positions may stand in the padding after a large step
    const size_t offset = Offset();
    return offset < mBufferSize ? mBufferSize - offset : 0;
}

void Buffers::StepPositions(size_t count)
{
    if (mBuffers.empty())
        return;
    const size_t left = mBuffers[0].size() - Offset();
    count = std::min(count, left);
    for (auto& position : mPositions)
        position += count;
}

void Buffers::DropSamples(size_t drop, size_t keep)
{
    if (mBuffers.empty())
        return;
    const size_t offset = Offset();
    const size_t size = mBuffers[0].size();
    const size_t end = std::min(size, offset + drop + keep);
    const size_t available = end > offset ? end - offset : 0;
    const size_t dropped = std::min(drop, available);
    const size_t kept = available - dropped;
    for (auto position : mPositions)
        std::memmove(position, position + dropped, kept * sizeof(float));
}

size_t Buffers::Compact()
{
    const size_t offset = Offset();
    const size_t kept = Remaining();
    Rewind();
    DropSamples(offset, kept);
    return kept;
}

const float* Buffers::GetReadPosition(unsigned iChannel) const
{
    wxASSERT(!mBuffers.empty());
    if (mBuffers.empty())
        return nullptr;
    iChannel = std::min(iChannel, ChannelCount() - 1);
    return mBuffers[iChannel].data();
}

float* Buffers::GetWritePosition(unsigned iChannel)
{
    wxASSERT(iChannel < ChannelCount());
    if (iChannel >= ChannelCount())
        return nullptr;
    return mBuffers[iChannel].data() + Offset();
}

void Buffers::ClearBuffer(unsigned iChannel, size_t n)
{
    if (iChannel >= mPositions.size())
        return;
    auto& buffer = mBuffers[iChannel];
    const auto end = buffer.data() + buffer.size();
    const auto position = mPositions[iChannel];
    if (position >= end)
        return;
    std::fill(position, position + std::min(n, static_cast<size_t>(end - position)), 0.0f);
}

} // namespace AudioGraph
