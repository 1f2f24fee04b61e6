#include "GraphicsDataCache.h"
#include "TestChecks.h"

#include "ZoomInfo.h"

#include <gtest/gtest.h>

namespace {
struct CountedElement final : GraphicsDataCacheElementBase
{
    int initialisations = 0;
};

// Elements whose completion the test decides
class TestCache final : public GraphicsDataCache<CountedElement>
{
public:
    TestCache()
        : GraphicsDataCache(1000.0, [] { return std::make_unique<CountedElement>(); })
    { }
    bool complete = true;
    int created = 0;

protected:
    bool InitializeElement(const GraphicsDataCacheKey&, CountedElement& element) override
    {
        ++created;
        ++element.initialisations;
        element.IsComplete = complete;
        return true;
    }
};

const ZoomInfo OnePixelPerSecond(0.0, 1.0);
} // namespace

TEST(GraphicsDataCache, RangesCoverWholeElementsWithOffsets)
{
    TestCache cache;
    auto one = cache.PerformLookup(OnePixelPerSecond, 0, 255);
    ASSERT_EQ(one.size(), 1u);
    EXPECT_EQ(one.LeftOffset(), 0);
    EXPECT_EQ(one.RightOffset(), 0);
    auto two = cache.PerformLookup(OnePixelPerSecond, 0, 256);
    ASSERT_EQ(two.size(), 2u);
    EXPECT_EQ(two.RightOffset(), 255);
    auto inner = cache.PerformLookup(OnePixelPerSecond, 10, 20);
    EXPECT_EQ(inner.LeftOffset(), 10);
    EXPECT_EQ(inner.RightOffset(), 235);
    EXPECT_EQ(two.KeyAt(1).FirstSample, 256000);
    EXPECT_TRUE(cache.PerformLookup(OnePixelPerSecond, 5, 4).empty());
}

TEST(GraphicsDataCache, OnlyIncompleteElementsAreFilledAgain)
{
    TestCache cache;
    cache.PerformLookup(OnePixelPerSecond, 0, 600);
    EXPECT_EQ(cache.created, 3);
    cache.PerformLookup(OnePixelPerSecond, 0, 600);
    EXPECT_EQ(cache.created, 3);

    TestCache incomplete;
    incomplete.complete = false;
    incomplete.PerformLookup(OnePixelPerSecond, 0, 100);
    incomplete.PerformLookup(OnePixelPerSecond, 0, 100);
    auto range = incomplete.PerformLookup(OnePixelPerSecond, 0, 100);
    EXPECT_EQ(range[0].initialisations, 3);
}

TEST(GraphicsDataCache, EvictsTheLeastRecentlyUsedBeyondTheLimit)
{
    TestCache cache;
    for (int i = 0; i < 28; ++i)
        cache.PerformLookup(OnePixelPerSecond, 256.0 * i, 256.0 * i + 10);
    EXPECT_EQ(cache.Entries().size(), 28u);
    cache.PerformLookup(OnePixelPerSecond, 256.0 * 28, 256.0 * 28 + 10);
    EXPECT_EQ(cache.Entries().size(), 28u);
    EXPECT_NE(cache.Entries().front().Key.FirstSample, 0); // element 0 went

    // The elements of the current lookup stay, even above the limit: a wide request raises it
    TestCache wide;
    wide.PerformLookup(OnePixelPerSecond, 0, 256.0 * 40);
    EXPECT_EQ(wide.Entries().size(), 41u);
    EXPECT_EQ(wide.GetMaxWidth(), 256 * 40 + 1);
    for (int i = 0; i < 50; ++i)
        wide.PerformLookup(OnePixelPerSecond, 256.0 * (100 + i), 256.0 * (100 + i) + 10);
    EXPECT_EQ(wide.Entries().size(), 91u);
}

TEST(GraphicsDataCache, AnUnchangedRateKeepsTheElements)
{
    TestCache cache;
    cache.PerformLookup(OnePixelPerSecond, 0, 600);
    cache.SetScaledSampleRate(1000.0);
    EXPECT_EQ(cache.Entries().size(), 3u);
    cache.SetScaledSampleRate(1001.0);
    EXPECT_TRUE(cache.Entries().empty());
    // Disposed elements are reused
    cache.PerformLookup(OnePixelPerSecond, 0, 600);
    EXPECT_EQ(cache.StorageSize(), 3u);
}
