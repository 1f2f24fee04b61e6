#include "RingBuffer.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "Dither.h"

RingBuffer::RingBuffer(sampleFormat format, size_t capacity)
    : mBufferSize { std::max<size_t>(64, capacity) }
    , mFormat { format }
    , mBuffer { static_cast<samplePtr>(std::malloc(mBufferSize * SAMPLE_SIZE(format))) }
{
    if (!mBuffer)
        throw std::bad_alloc {};
}

RingBuffer::~RingBuffer()
{
    std::free(mBuffer);
}

size_t RingBuffer::Filled(size_t start, size_t end) const
{
    return (end + mBufferSize - start) % mBufferSize;
}

size_t RingBuffer::Free(size_t start, size_t end) const
{
    const size_t filled = Filled(start, end);
    return mBufferSize > filled + 4 ? mBufferSize - filled - 4 : 0;
}

size_t RingBuffer::AvailableForPut() const
{
    return Free(mStart.load(std::memory_order_acquire), mEnd);
}

size_t RingBuffer::Occupied() const
{
    return Filled(mStart.load(std::memory_order_acquire), mEnd);
}

size_t RingBuffer::Put(constSamplePtr buffer, sampleFormat format, size_t count, size_t padding)
{
    const size_t room = Free(mStart.load(std::memory_order_acquire), mEnd);
    const size_t toCopy = std::min(count, room);
    const size_t zeros = std::min(padding, room - toCopy);
    const size_t sampleSize = SAMPLE_SIZE(mFormat);

    size_t pos = mEnd;
    size_t left = toCopy;
    while (left > 0) {
        const size_t block = std::min(left, mBufferSize - pos);
        CopySamples(buffer, format, mBuffer + pos * sampleSize, mFormat, block, DitherType::none);
        buffer += block * SAMPLE_SIZE(format);
        pos = (pos + block) % mBufferSize;
        left -= block;
    }
    left = zeros;
    while (left > 0) {
        const size_t block = std::min(left, mBufferSize - pos);
        std::memset(mBuffer + pos * sampleSize, 0, block * sampleSize);
        pos = (pos + block) % mBufferSize;
        left -= block;
    }
    mEnd = pos;
    // The zeros really appended, not the ones asked for: counting dropped zeros would hide put
    // samples from UnflushedBlock, or run its count below zero.
    mLastPadding = zeros;
    return toCopy + zeros;
}

size_t RingBuffer::PutSilence(sampleFormat format, size_t count)
{
    // Zeros look the same in every format, but a caller passing another format has a bug.
    if (format != mFormat)
        return 0;
    const size_t sampleSize = SAMPLE_SIZE(mFormat);
    const size_t total = std::min(count, AvailableForPut());
    size_t pos = mEnd;
    size_t left = total;
    while (left > 0) {
        const size_t block = std::min(left, mBufferSize - pos);
        std::memset(mBuffer + pos * sampleSize, 0, block * sampleSize);
        pos = (pos + block) % mBufferSize;
        left -= block;
    }
    mEnd = pos;
    return total;
}

size_t RingBuffer::RemoveUnflushed(size_t count)
{
    const size_t written = mWritten.load(std::memory_order_relaxed);
    const size_t unflushed = Filled(written, mEnd);
    const size_t n = std::min(count, unflushed);
    if (n == 0)
        return 0;
    const size_t sampleSize = SAMPLE_SIZE(mFormat);
    // Move the later uncommitted samples down to start at written, one slot run at a time so that
    // both the source and the destination stay contiguous in each move.
    size_t to = written;
    size_t from = (written + n) % mBufferSize;
    size_t left = unflushed - n;
    while (left > 0) {
        const size_t block = std::min({ left, mBufferSize - from, mBufferSize - to });
        std::memmove(mBuffer + to * sampleSize, mBuffer + from * sampleSize, block * sampleSize);
        to = (to + block) % mBufferSize;
        from = (from + block) % mBufferSize;
        left -= block;
    }
    mEnd = (mEnd + mBufferSize - n) % mBufferSize;
    mLastPadding = std::min(mLastPadding, Filled(written, mEnd));
    return n;
}

std::pair<samplePtr, size_t> RingBuffer::UnflushedBlock(int which) const
{
    const size_t written = mWritten.load(std::memory_order_relaxed);
    const size_t filled = Filled(written, mEnd);
    const size_t unflushed = filled - std::min(mLastPadding, filled);
    const size_t toEnd = mBufferSize - written;
    const size_t sampleSize = SAMPLE_SIZE(mFormat);
    if (unflushed > toEnd) {
        if (which == 0)
            return { mBuffer + written * sampleSize, toEnd };
        return { mBuffer, unflushed - toEnd };
    }
    if (which == 0 && unflushed > 0)
        return { mBuffer + written * sampleSize, unflushed };
    return { nullptr, 0 };
}

void RingBuffer::Commit()
{
    mWritten.store(mEnd, std::memory_order_release);
    mLastPadding = 0;
}

size_t RingBuffer::AvailableForGet() const
{
    return Filled(mStart.load(std::memory_order_relaxed), mWritten.load(std::memory_order_acquire));
}

size_t RingBuffer::Get(samplePtr buffer, sampleFormat format, size_t count)
{
    size_t start = mStart.load(std::memory_order_relaxed);
    const size_t n = std::min(count, Filled(start, mWritten.load(std::memory_order_acquire)));
    const size_t sampleSize = SAMPLE_SIZE(mFormat);
    size_t left = n;
    while (left > 0) {
        const size_t block = std::min(left, mBufferSize - start);
        CopySamples(mBuffer + start * sampleSize, mFormat, buffer, format, block, DitherType::none);
        buffer += block * SAMPLE_SIZE(format);
        start = (start + block) % mBufferSize;
        left -= block;
    }
    mStart.store(start, std::memory_order_release);
    return n;
}

size_t RingBuffer::Discard(size_t count)
{
    const size_t start = mStart.load(std::memory_order_relaxed);
    const size_t n = std::min(count, Filled(start, mWritten.load(std::memory_order_acquire)));
    mStart.store((start + n) % mBufferSize, std::memory_order_release);
    return n;
}
