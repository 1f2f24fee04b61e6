#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "AllocationCounter.h"
#include "RingBuffer.h"

// One producer and one consumer stream a numbered sequence through a small ring; the consumer must
// see every number once and in order, and neither side may allocate.
TEST(RingBufferConcurrency, OneProducerOneConsumerKeepOrderWithoutAllocating)
{
    constexpr int total = 200000;
    RingBuffer ring(floatSample, 256);
    std::atomic<long> producerAllocations { -1 };
    std::atomic<long> consumerAllocations { -1 };
    std::atomic<int> mismatches { 0 };

    std::thread producer([&] {
        float block[37];
        testsupport::AllocationCounter counter;
        int next = 0;
        while (next < total) {
            const size_t room = std::min<size_t>(ring.AvailableForPut(), std::size(block));
            const size_t count = std::min<size_t>(room, total - next);
            for (size_t i = 0; i < count; ++i)
                block[i] = static_cast<float>(next + i);
            const size_t put = ring.Put(reinterpret_cast<constSamplePtr>(block), floatSample, count);
            next += static_cast<int>(put);
            ring.Commit();
            if (put == 0)
                std::this_thread::yield();
        }
        producerAllocations = counter.Count();
    });

    std::thread consumer([&] {
        float block[53];
        testsupport::AllocationCounter counter;
        int expected = 0;
        while (expected < total) {
            const size_t got = ring.Get(reinterpret_cast<samplePtr>(block), floatSample, std::size(block));
            for (size_t i = 0; i < got; ++i)
                if (block[i] != static_cast<float>(expected++))
                    ++mismatches;
            if (got == 0)
                std::this_thread::yield();
        }
        consumerAllocations = counter.Count();
    });

    producer.join();
    consumer.join();
    EXPECT_EQ(mismatches, 0);
    EXPECT_EQ(producerAllocations, 0);
    EXPECT_EQ(consumerAllocations, 0);
    EXPECT_EQ(ring.AvailableForGet(), 0u);
}

// Uncommitted samples taken back never reach the consumer, even while it reads concurrently.
TEST(RingBufferConcurrency, TakenBackSamplesNeverReachTheConsumer)
{
    constexpr int total = 50000;
    RingBuffer ring(floatSample, 128);
    std::atomic<int> bad { 0 };

    std::thread producer([&] {
        int next = 0;
        const float poison = -1.0f;
        while (next < total) {
            if (ring.AvailableForPut() < 2) {
                std::this_thread::yield();
                continue;
            }
            const float value = static_cast<float>(next);
            ring.Put(reinterpret_cast<constSamplePtr>(&poison), floatSample, 1);
            ring.Put(reinterpret_cast<constSamplePtr>(&value), floatSample, 1);
            ring.RemoveUnflushed(1);
            ring.Commit();
            ++next;
        }
    });
    std::thread consumer([&] {
        int expected = 0;
        float value;
        while (expected < total) {
            if (ring.Get(reinterpret_cast<samplePtr>(&value), floatSample, 1) == 0) {
                std::this_thread::yield();
                continue;
            }
            if (value != static_cast<float>(expected++))
                ++bad;
        }
    });
    producer.join();
    consumer.join();
    EXPECT_EQ(bad, 0);
}
