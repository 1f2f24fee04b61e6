#pragma once

#include <cstddef>
#include <vector>

namespace AudioGraph {

/*! Multichannel float buffers shared by the stages of a rendering pipeline. Every channel holds
 bufferSize usable samples plus padding; all positions move together, at the offset of channel 0.
 Sized once, so pumping blocks through them allocates nothing. */
class Buffers
{
public:
    //! No channels yet; bufferSize and blockSize both blockSize
    explicit Buffers(size_t blockSize);
    Buffers(unsigned nChannels, size_t blockSize, size_t nBlocks, size_t padding = 0);

    unsigned ChannelCount() const { return static_cast<unsigned>(mBuffers.size()); }
    size_t BlockSize() const { return mBlockSize; }
    size_t BufferSize() const { return mBufferSize; }
    //! Channel 0's position
    float* Position() const { return mPositions.empty() ? nullptr : mPositions[0]; }
    //! Usable samples from the positions to bufferSize; 0 once the positions reach the padding
    size_t Remaining() const;

    //! Drops extra channels from the end; elements that remain keep their values, new ones are 0; rewinds
    void Resize(unsigned nChannels, size_t blockSize, size_t nBlocks, size_t padding = 0);

    //! Every position back to the start of its channel
    void Rewind();
    //! Moves every position forward, but never past the end of the vectors (padding included)
    void StepPositions(size_t count);
    //! In every channel, drops up to drop samples at the position and moves the next keep samples there
    void DropSamples(size_t drop, size_t keep);
    //! Moves the samples between the position and bufferSize to the start; rewinds; returns their number
    size_t Compact();

    //! The start of a channel; the index is limited to the last channel
    const float* GetReadPosition(unsigned iChannel) const;
    //! A channel's write position, at channel 0's offset
    float* GetWritePosition(unsigned iChannel);
    //! Zeroes up to n samples from the channel's position, never past the end of its vector
    void ClearBuffer(unsigned iChannel, size_t n);

private:
    size_t Offset() const;

    std::vector<std::vector<float>> mBuffers;
    std::vector<float*> mPositions;
    size_t mBufferSize { 0 };
    size_t mBlockSize { 0 };
};

} // namespace AudioGraph
