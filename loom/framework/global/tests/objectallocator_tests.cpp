#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "brio/logger/logdest.h"
#include "brio/logger/logger.h"

#include "framework/global/objectallocator.h"

#include "memlog.h"

using namespace loom;

namespace {
std::vector<void*> g_destroyed;

void recordDestroy(void* slot)
{
    g_destroyed.push_back(slot);
}

std::string row(const std::vector<std::string>& cells)
{
    std::string text;
    for (const std::string& c : cells) {
        text += c + std::string(20 - c.size(), ' ');
    }
    return text + "\n";
}
} // namespace

TEST(ObjectAllocatorTest, FirstRequestFixesTheSlotAndChunkShape)
{
    struct Case
    {
        size_t request;
        uint64_t slotSize;
        uint64_t slotsPerChunk;
    };
    const Case cases[] = {
        { 12, 16, 16384 },
        { 20, 24, 10922 }, // the remainder of 262144 / 24 is never handed out
        { 1, 8, 32768 },
        { 0, 8, 32768 }, // a free slot still holds its link
        { 300000, 300000, 1 },
    };
    for (const Case& c : cases) {
        ObjectAllocator pool("test", "shape", nullptr);
        void* slot = pool.alloc(c.request);
        ASSERT_NE(slot, nullptr);
        const ObjectAllocator::StateInfo info = pool.stateInfo();
        EXPECT_EQ(info.slotSize, c.slotSize) << c.request;
        EXPECT_EQ(info.chunkCount, 1u) << c.request;
        EXPECT_EQ(info.totalSlots, c.slotsPerChunk) << c.request;
        EXPECT_EQ(info.freeSlots, c.slotsPerChunk - 1) << c.request;
        EXPECT_EQ(info.allocatedCount, 1u);
    }
}

TEST(ObjectAllocatorTest, SlotsAreReusedAndNewChunksComeOnlyWhenFull)
{
    ObjectAllocator pool("test", "reuse", nullptr);
    void* a = pool.alloc(300000);
    pool.free(a);
    EXPECT_EQ(pool.alloc(300000), a);

    // A full pool grows by one chunk; distinct slots never overlap.
    void* b = pool.alloc(300000);
    EXPECT_NE(b, a);
    const ObjectAllocator::StateInfo info = pool.stateInfo();
    EXPECT_EQ(info.chunkCount, 2u);
    EXPECT_EQ(info.freeSlots, 0u);
    EXPECT_EQ(info.allocatedCount, 3u);
    EXPECT_EQ(info.releasedCount, 1u);

    std::set<void*> seen;
    ObjectAllocator small("test", "small", nullptr);
    for (int i = 0; i < 20000; ++i) { // more than one chunk of 16-byte slots
        auto* p = static_cast<char*>(small.alloc(16));
        ASSERT_TRUE(seen.insert(p).second);
        std::fill(p, p + 16, char(i)); // ASan notices a slot that reaches past its chunk
    }
    EXPECT_EQ(small.stateInfo().chunkCount, 2u);
}

TEST(ObjectAllocatorTest, LargerRequestThanTheSlotIsRefused)
{
    ObjectAllocator pool("test", "size", nullptr);
    pool.alloc(16);
    EXPECT_THROW(pool.alloc(17), std::bad_alloc);
    EXPECT_NE(pool.alloc(9), nullptr);
    EXPECT_EQ(pool.stateInfo().allocatedCount, 2u);
}

TEST(ObjectAllocatorTest, CleanupDestroysLiveObjectsAndFreesEverySlot)
{
    g_destroyed.clear();
    ObjectAllocator pool("test", "cleanup", recordDestroy);
    pool.cleanup(); // nothing allocated yet
    EXPECT_TRUE(g_destroyed.empty());

    void* a = pool.alloc(32);
    void* b = pool.alloc(32);
    void* c = pool.alloc(32);
    pool.free(b);
    pool.cleanup();

    EXPECT_EQ(g_destroyed, (std::vector<void*> { a, c }));
    const ObjectAllocator::StateInfo info = pool.stateInfo();
    EXPECT_EQ(info.freeSlots, info.totalSlots);
    EXPECT_EQ(info.allocatedCount, 3u);
    EXPECT_EQ(info.releasedCount, 1u);
    // Allocation starts again at the first chunk's first slot, in address order.
    EXPECT_EQ(pool.alloc(32), a);
    EXPECT_EQ(pool.alloc(32), b);
}

TEST(ObjectAllocatorTest, CleanupAllReachesOnlyTheNamedModule)
{
    g_destroyed.clear();
    ObjectAllocator x1("x", "x1", recordDestroy);
    ObjectAllocator y("y", "y1", recordDestroy);
    ObjectAllocator x2("x", "x2", recordDestroy);
    void* a = x1.alloc(8);
    void* b = y.alloc(8);
    void* c = x2.alloc(8);

    AllocatorsRegister::instance()->cleanupAll("x");
    EXPECT_EQ(g_destroyed, (std::vector<void*> { a, c }));
    EXPECT_EQ(y.stateInfo().freeSlots, y.stateInfo().totalSlots - 1);
    EXPECT_EQ(y.alloc(8), static_cast<char*>(b) + 8);
}

TEST(ObjectAllocatorTest, RegisterFollowsThePoolsLives)
{
    const size_t before = AllocatorsRegister::instance()->allocators().size();
    {
        ObjectAllocator a("m", "a", nullptr);
        ObjectAllocator b("m", "b", nullptr);
        const auto& list = AllocatorsRegister::instance()->allocators();
        ASSERT_EQ(list.size(), before + 2);
        EXPECT_EQ(list[before], &a);
        EXPECT_EQ(list[before + 1], &b);
    }
    EXPECT_EQ(AllocatorsRegister::instance()->allocators().size(), before);
}

TEST(AllocatorsReportTest, StatisticCountsUseAndCapacity)
{
    ObjectAllocator pool("test", "ClipItemPoolWithALongName", nullptr); // 25 characters
    std::vector<void*> slots;
    for (int i = 0; i < 16384 + 100; ++i) { // two chunks of 16-byte slots
        slots.push_back(pool.alloc(16));
    }
    for (int i = 0; i < 16384; ++i) {
        pool.free(slots[i]);
    }

    MemLog log(brio::logger::Debug);
    AllocatorsRegister::instance()->printStatistic("Pools");

    const std::string expected = "DEBUG|AllocatorsRegister::printStatistic|\n\nPools\nallocators: 1\n"
        + row({ "Object", "Total alloc", "Total free", "Used (leak?)", "Object size" })
        + row({ "ClipItemPoolWithALon", "16484", "16384", "100", "16" }) + std::string(92, '-') + "\n"
        + row({ "Total", "16484", "16384", "100" }) + "Total allocated: 524288 bytes\n\n";
    EXPECT_EQ(log.text().substr(0, expected.size()), expected);
}

TEST(AllocatorsReportTest, StateShowsChunksAndSlots)
{
    ObjectAllocator a("test", "ClipItemPoolWithALongName", nullptr);
    ObjectAllocator b("test", "labels", nullptr);
    a.alloc(300000);
    a.alloc(300000);
    b.alloc(24);

    MemLog log(brio::logger::Debug);
    AllocatorsRegister::instance()->printState("State");

    const std::string expected = "DEBUG|AllocatorsRegister::printState|\n\nState\nallocators: 2\n"
        + row({ "Object", "blockCount", "totalChunks", "freeChunks", "chunkSize", "allocatedBytes" })
        + row({ "ClipItemPoolWithALon", "2", "2", "0", "300000", "600000" })
        + row({ "labels", "1", "10922", "10921", "24", "262128" }) + std::string(53, '-') + "\n"
        + "Total allocated: 862128 bytes\n\n";
    EXPECT_EQ(log.text().substr(0, expected.size()), expected);
}

TEST(AllocatorsReportTest, EmptyRegisterAndLowLevel)
{
    {
        MemLog log(brio::logger::Debug);
        AllocatorsRegister::instance()->printStatistic("none");
        EXPECT_TRUE(log.contains("allocators: 0\n"));
        EXPECT_TRUE(log.contains(row({ "Total", "0", "0", "0" }) + "Total allocated: 0 bytes\n"));
    }
    {
        ObjectAllocator pool("test", "quiet", nullptr);
        pool.alloc(8);
        MemLog log(brio::logger::Normal);
        AllocatorsRegister::instance()->printStatistic("t");
        AllocatorsRegister::instance()->printState("t");
        EXPECT_EQ(log.text(), "");
    }
}

TEST(ObjectAllocatorDeathTest, NotSupportedLogsAndAborts)
{
    ObjectAllocator pool("test", "clips", nullptr);
    EXPECT_DEATH(
        {
            brio::logger::Logger* logger = brio::logger::loggerInstance();
            logger->clearDests();
            logger->addDest(
                new brio::logger::FileLogDest("/dev/stderr", brio::logger::LogLayout("${type}|${message}")));
            pool.not_supported("array new");
        },
        "ERROR\\|clips: array new not supported");
}
