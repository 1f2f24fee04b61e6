#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <numeric>
#include <vector>

#include "RingBuffer.h"

namespace {

std::vector<float> Ramp(size_t count, float first = 1.0f)
{
    std::vector<float> values(count);
    std::iota(values.begin(), values.end(), first);
    return values;
}

size_t PutFloats(RingBuffer& ring, const std::vector<float>& values, size_t padding = 0)
{
    return ring.Put(reinterpret_cast<constSamplePtr>(values.data()), floatSample, values.size(), padding);
}

std::vector<float> GetFloats(RingBuffer& ring, size_t count)
{
    std::vector<float> values(count, -1.0f);
    values.resize(ring.Get(reinterpret_cast<samplePtr>(values.data()), floatSample, count));
    return values;
}

// Moves start and end to the given slot, so that the next samples wrap at the end of the storage.
void Advance(RingBuffer& ring, size_t slots)
{
    while (slots > 0) {
        const size_t step = std::min<size_t>(slots, 32);
        const std::vector<float> filler(step, 0.0f);
        ASSERT_EQ(PutFloats(ring, filler), step);
        ring.Commit();
        ASSERT_EQ(ring.Discard(step), step);
        slots -= step;
    }
}

} // namespace

TEST(RingBuffer, SmallRequestsGetSixtyFourSlotsAndKeepFourFree)
{
    RingBuffer ring(floatSample, 10);
    EXPECT_EQ(ring.Capacity(), 64u);
    EXPECT_EQ(ring.AvailableForPut(), 60u);
    EXPECT_EQ(PutFloats(ring, Ramp(100)), 60u);
    EXPECT_EQ(ring.AvailableForPut(), 0u);
    EXPECT_EQ(ring.Occupied(), 60u);
}

TEST(RingBuffer, NothingIsVisibleBeforeCommit)
{
    RingBuffer ring(floatSample, 64);
    EXPECT_EQ(PutFloats(ring, Ramp(30)), 30u);
    EXPECT_EQ(ring.AvailableForGet(), 0u);
    EXPECT_EQ(ring.AvailableForPut(), 30u);
    EXPECT_TRUE(GetFloats(ring, 30).empty());
    ring.Commit();
    EXPECT_EQ(ring.AvailableForGet(), 30u);
    EXPECT_EQ(GetFloats(ring, 30), Ramp(30));
}

TEST(RingBuffer, PutWithSilenceStoresWhatFitsAndCountsOnlyTheZerosWritten)
{
    RingBuffer ring(floatSample, 64);
    EXPECT_EQ(PutFloats(ring, Ramp(50), 20), 60u);
    // Only ten zeros fitted, so the fifty samples are all unflushed sound.
    const auto block = ring.UnflushedBlock(0);
    EXPECT_EQ(block.second, 50u);
    EXPECT_EQ(ring.UnflushedBlock(1).second, 0u);

    ring.Commit();
    auto expected = Ramp(50);
    expected.resize(60, 0.0f);
    EXPECT_EQ(GetFloats(ring, 100), expected);

    // Silence asked of a full ring appends nothing and leaves no count to subtract.
    RingBuffer full(floatSample, 64);
    PutFloats(full, Ramp(60));
    EXPECT_EQ(PutFloats(full, {}, 100), 0u);
    EXPECT_EQ(full.UnflushedBlock(0).second, 60u);
}

TEST(RingBuffer, RemoveUnflushedDropsTheOldestUncommittedSamples)
{
    // Start at several offsets, so that the moves wrap at every possible place.
    for (size_t offset : { 0u, 30u, 58u, 60u, 63u }) {
        SCOPED_TRACE(offset);
        RingBuffer ring(floatSample, 64);
        Advance(ring, offset);
        PutFloats(ring, { 100.0f });
        ring.Commit();
        PutFloats(ring, Ramp(8));
        EXPECT_EQ(ring.RemoveUnflushed(5), 5u);
        EXPECT_EQ(ring.Occupied(), 4u);
        ring.Commit();
        EXPECT_EQ(GetFloats(ring, 10), (std::vector<float> { 100.0f, 6.0f, 7.0f, 8.0f }));
        // Nothing uncommitted is left to remove.
        EXPECT_EQ(ring.RemoveUnflushed(5), 0u);
    }
}

TEST(RingBuffer, UnflushedBlockSplitsAtTheEndAndLeavesTrailingSilenceOut)
{
    RingBuffer ring(floatSample, 64);
    Advance(ring, 60);
    PutFloats(ring, Ramp(10), 5);
    const auto first = ring.UnflushedBlock(0);
    const auto second = ring.UnflushedBlock(1);
    ASSERT_EQ(first.second, 4u);
    ASSERT_EQ(second.second, 6u);
    EXPECT_EQ(reinterpret_cast<float*>(first.first)[0], 1.0f);
    EXPECT_EQ(reinterpret_cast<float*>(second.first)[0], 5.0f);
    // Removing samples shortens the trailing silence only when it must.
    EXPECT_EQ(ring.RemoveUnflushed(12), 12u);
    EXPECT_EQ(ring.UnflushedBlock(0).second, 0u);
    ring.Commit();
    EXPECT_EQ(ring.UnflushedBlock(0), (std::pair<samplePtr, size_t> { nullptr, 0 }));
    EXPECT_EQ(GetFloats(ring, 10), (std::vector<float> { 0.0f, 0.0f, 0.0f }));
}

TEST(RingBuffer, GetAcrossTheEndConvertsAndKeepsOrder)
{
    RingBuffer ring(int16Sample, 64);
    Advance(ring, 50);
    const std::vector<float> values { 0.5f, -0.5f, 0.25f, -1.0f, 0.0f, 0.125f, 0.75f, -0.25f, 0.5f, 0.5f, 0.5f, 0.5f,
        -0.5f, -0.5f, -0.5f, 1.0f / 32768 };
    EXPECT_EQ(PutFloats(ring, values), values.size());
    ring.Commit();
    std::vector<int16_t> shorts(values.size());
    EXPECT_EQ(ring.Get(reinterpret_cast<samplePtr>(shorts.data()), int16Sample, shorts.size()), values.size());
    for (size_t i = 0; i < values.size(); ++i)
        EXPECT_EQ(shorts[i], static_cast<int16_t>(values[i] * 32768)) << i;
}

TEST(RingBuffer, DiscardAndGetStopAtWhatIsThere)
{
    RingBuffer ring(floatSample, 64);
    PutFloats(ring, Ramp(7));
    ring.Commit();
    EXPECT_EQ(ring.Discard(3), 3u);
    EXPECT_EQ(ring.Discard(100), 4u);
    EXPECT_EQ(ring.Discard(1), 0u);
    EXPECT_EQ(ring.AvailableForPut(), 60u);
}

TEST(RingBuffer, PutSilenceKeepsTheTrailingCountAndRefusesAnotherFormat)
{
    RingBuffer ring(floatSample, 64);
    PutFloats(ring, Ramp(4), 2);
    EXPECT_EQ(ring.PutSilence(int16Sample, 10), 0u);
    EXPECT_EQ(ring.PutSilence(floatSample, 100), 54u);
    // The silence put separately is part of the unflushed block; only the padding is not.
    EXPECT_EQ(ring.UnflushedBlock(0).second, 58u);
    ring.Commit();
    EXPECT_EQ(ring.AvailableForGet(), 60u);
}
