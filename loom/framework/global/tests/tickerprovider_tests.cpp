#include <vector>

#include <QCoreApplication>
#include <QElapsedTimer>

#include <gtest/gtest.h>

#include "brio/modularity/ioc.h"

#include "framework/global/ticker.h"
#include "framework/global/tickerprovider.h"

#include "apptestutils.h"

using namespace loom;

namespace {
// Runs the event loop until the provider has ticked `ticks` more times.
void runTicks(TickerProvider& provider, uint32_t ticks)
{
    const uint32_t until = provider.tickCount() + ticks;
    QElapsedTimer timer;
    timer.start();
    while (provider.tickCount() < until && timer.elapsed() < 10000) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
    }
    ASSERT_GE(provider.tickCount(), until);
}

TickerEntry entry(uint32_t interval, bool repeat, std::function<void()> callback)
{
    TickerEntry e;
    e.interval = interval;
    e.repeat = repeat;
    e.callback = std::move(callback);
    return e;
}
} // namespace

class TickerProviderTest : public ::testing::Test
{
protected:
    void SetUp() override { apptest::ensureApp(); }
};

TEST_F(TickerProviderTest, IntervalsCountFromTheProvidersStartAndSingleTickersRunOnce)
{
    TickerProvider provider;
    std::vector<uint32_t> every, third, once;
    provider.addTicker(entry(0, true, [&]() { every.push_back(provider.tickCount()); }));
    provider.addTicker(entry(3, true, [&]() { third.push_back(provider.tickCount()); }));
    const TickerId onceId = provider.addTicker(entry(1, false, [&]() { once.push_back(provider.tickCount()); }));

    provider.start();
    runTicks(provider, 7);

    EXPECT_EQ(every, (std::vector<uint32_t> { 0, 1, 2, 3, 4, 5, 6 }));
    EXPECT_EQ(third, (std::vector<uint32_t> { 0, 3, 6 }));
    EXPECT_EQ(once, (std::vector<uint32_t> { 0 }));

    // A ticker joining late keeps the provider's phase: interval 4 added at count 7 first runs at 8.
    std::vector<uint32_t> late;
    const TickerId lateId = provider.addTicker(entry(4, true, [&]() { late.push_back(provider.tickCount()); }));
    runTicks(provider, 6);
    EXPECT_EQ(late, (std::vector<uint32_t> { 8, 12 }));
    EXPECT_GT(lateId, onceId);

    // One id counter for the whole process, whichever provider hands the id out.
    TickerProvider other;
    const TickerId a = provider.addTicker(entry(1, true, []() {}));
    const TickerId b = other.addTicker(entry(1, true, []() {}));
    EXPECT_EQ(b, a + 1);
}

TEST_F(TickerProviderTest, RemovalsTakeEffectAtTheEndOfTheTick)
{
    TickerProvider provider;
    int neverCalls = 0;
    const TickerId never = provider.addTicker(entry(1, true, [&]() { ++neverCalls; }));
    provider.removeTicker(never);

    // The first ticker removes the second during the tick: the second still runs in that tick, then never.
    int selfRemovingCalls = 0;
    int victimCalls = 0;
    TickerId self = 0;
    TickerId victim = 0;
    self = provider.addTicker(entry(1, true, [&]() {
        ++selfRemovingCalls;
        provider.removeTicker(self);
        provider.removeTicker(victim);
    }));
    victim = provider.addTicker(entry(1, true, [&]() { ++victimCalls; }));

    provider.start();
    runTicks(provider, 4);

    EXPECT_EQ(neverCalls, 0);
    EXPECT_EQ(selfRemovingCalls, 1);
    EXPECT_EQ(victimCalls, 1);
}

TEST_F(TickerProviderTest, StopKeepsTickersAndEnsureRunningRestartsTheCount)
{
    TickerProvider provider;
    int calls = 0;
    provider.addTicker(entry(1, true, [&]() { ++calls; }));

    provider.start();
    runTicks(provider, 3);
    provider.stop();
    EXPECT_FALSE(provider.isRunning());

    const int callsWhenStopped = calls;
    for (int i = 0; i < 5; ++i) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    EXPECT_EQ(calls, callsWhenStopped);

    provider.ensureRunning();
    EXPECT_EQ(provider.tickCount(), 0u);
    EXPECT_TRUE(provider.isRunning());
    // A running provider keeps its count.
    runTicks(provider, 2);
    const uint32_t count = provider.tickCount();
    provider.ensureRunning();
    EXPECT_EQ(provider.tickCount(), count);
    EXPECT_GT(calls, callsWhenStopped);
}

TEST_F(TickerProviderTest, TickerClientRegistersWithTheProcessProviderAndStopsOnce)
{
    auto provider = std::make_shared<TickerProvider>();
    brio::modularity::globalIoc()->registerService<ITickerProvider>("tests", provider);

    int calls = 0;
    {
        Ticker ticker;
        ticker.start(
            1, [&]() { ++calls; }, Ticker::Mode::Repeat);
        EXPECT_NE(ticker.id(), 0u);

        provider->start();
        runTicks(*provider, 2);
        ticker.stop();
        EXPECT_EQ(ticker.id(), 0u);
        ticker.stop();
    }
    const int callsAfterStop = calls;
    runTicks(*provider, 2);
    EXPECT_EQ(calls, callsAfterStop);
    EXPECT_GT(calls, 0);

    brio::modularity::globalIoc()->reset();
}
