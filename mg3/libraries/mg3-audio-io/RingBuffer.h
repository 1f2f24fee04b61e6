#pragma once

#include <atomic>
#include <cstddef>
#include <utility>

#include "NonInterferingBase.h"
#include "SampleFormat.h"

//! Samples of one channel passed from exactly one producer thread to exactly one consumer thread
/*!
 Guarantees:
 - No call takes a lock or allocates after construction; each call is safe on the audio threads.
 - The producer's Put, PutSilence and RemoveUnflushed are invisible to the consumer until Commit;
   the consumer sees committed samples in the order they were put.
 - Every call limits itself to what fits or what is there and answers the count it handled;
   nothing fails. Four slots always stay empty, so a full ring never looks empty.

 Producer calls: AvailableForPut, Occupied, Put, PutSilence, RemoveUnflushed, UnflushedBlock,
 Commit. Consumer calls: AvailableForGet, Get, Discard. Each side is one thread at a time.
 */
class RingBuffer final : public NonInterferingBase
{
public:
    //! At least 64 slots
    RingBuffer(sampleFormat format, size_t capacity);
    ~RingBuffer();

    RingBuffer(const RingBuffer&) = delete;
    RingBuffer& operator=(const RingBuffer&) = delete;

    // Producer side

    //! Free slots; samples put but not committed count as occupied
    size_t AvailableForPut() const;
    //! Samples held, committed or not
    size_t Occupied() const;
    //! Copies up to count samples, converting from format, then up to padding zeros; stores what fits
    size_t Put(constSamplePtr buffer, sampleFormat format, size_t count, size_t padding = 0);
    //! Appends up to count zeros; format must be the ring's own
    size_t PutSilence(sampleFormat format, size_t count);
    //! Drops the oldest uncommitted samples, keeping the later ones
    size_t RemoveUnflushed(size_t count);
    //! The uncommitted samples before the trailing silence, in at most two pieces (which: 0 or 1)
    std::pair<samplePtr, size_t> UnflushedBlock(int which) const;
    //! Makes everything put so far visible to the consumer
    void Commit();

    // Consumer side

    //! Committed samples not yet read
    size_t AvailableForGet() const;
    //! Copies up to count committed samples, converting to format
    size_t Get(samplePtr buffer, sampleFormat format, size_t count);
    //! Skips up to count committed samples
    size_t Discard(size_t count);

    sampleFormat Format() const { return mFormat; }
    size_t Capacity() const { return mBufferSize; }

private:
    size_t Filled(size_t start, size_t end) const;
    size_t Free(size_t start, size_t end) const;

    // Producer's line
    alignas(NonInterferenceAlignment) size_t mEnd { 0 };
    size_t mLastPadding { 0 };
    // Consumer's line
    alignas(NonInterferenceAlignment) std::atomic<size_t> mStart { 0 };
    // Published by the producer, read by both
    alignas(NonInterferenceAlignment) std::atomic<size_t> mWritten { 0 };
    // Constant after construction
    alignas(NonInterferenceAlignment) const size_t mBufferSize;
    const sampleFormat mFormat;
    const samplePtr mBuffer;
};
