#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

#include <gtest/gtest.h>

#include "brio/async/asyncable.h"
#include "brio/async/threadqueuepool.h"

#include "mg3audio/internal/mg3audioiolistener.h"

using namespace mg::mg3audio;
using namespace std::chrono_literals;

namespace {
// The listener's notifications come from the timer's thread; this thread takes them from its queue.
void spin(const std::function<bool()>& done, std::chrono::milliseconds limit = 5s)
{
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!done() && std::chrono::steady_clock::now() < end) {
        brio::async::threadQueuePool().processMessages(std::this_thread::get_id());
        std::this_thread::sleep_for(2ms);
    }
}

struct Counts : brio::async::Asyncable
{
    int ticks = 0;
    int blocksAdded = 0;
    int finished = 0;
    int stopped = 0;
    std::vector<char> order;

    explicit Counts(const Mg3AudioIOListener& listener)
    {
        listener.recordingUpdateTick().onReceive(this, [this]() { ++ticks; });
        listener.recordingBlocksAdded().onReceive(this, [this]() { ++blocksAdded; });
        listener.recordingFinished().onReceive(this, [this]() {
            ++finished;
            order.push_back('f');
        });
        listener.recordingStopped().onReceive(this, [this]() {
            ++stopped;
            order.push_back('s');
        });
    }

    void waitTicks(int n)
    {
        const int target = ticks + n;
        spin([&] { return ticks >= target; });
        ASSERT_GE(ticks, target);
    }
};
} // namespace

TEST(AudioIOListener, ManyBlocksBeforeATickAreOneNotification)
{
    Mg3AudioIOListener listener;
    Counts counts(listener);
    std::thread([&]() {
        for (int i = 0; i < 1000; ++i) {
            listener.OnNewRecordedBlocks();
        }
    }).join();
    listener.OnCaptureStarting();
    listener.OnCaptureStarting(); // a running timer is left alone
    counts.waitTicks(3);
    EXPECT_EQ(counts.blocksAdded, 1);

    listener.OnCaptureCommit();
    listener.OnCaptureStopped();
    EXPECT_EQ(counts.order, (std::vector<char> { 'f', 's' }));
    const int ticksAtStop = counts.ticks;
    listener.OnNewRecordedBlocks(); // after the last tick: no tick reports it
    spin([] { return false; }, 350ms);
    EXPECT_EQ(counts.ticks, ticksAtStop);
    EXPECT_EQ(counts.blocksAdded, 1);
}

TEST(AudioIOListener, APlaybackStreamMakesNoTicks)
{
    Mg3AudioIOListener listener;
    Counts counts(listener);
    listener.OnStreamRate(48000);
    listener.OnSoundActivationLevel();
    spin([] { return false; }, 350ms);
    listener.OnStreamRate(0);
    EXPECT_EQ(counts.ticks, 0);
    EXPECT_EQ(counts.blocksAdded, 0);
    EXPECT_EQ(counts.stopped, 0);
}

// The audio thread sets the flag while the tick takes it: every block is reported by a tick that
// follows it, and no report comes without a block before it.
TEST(AudioIOListenerRace, BlocksPendingIsTakenOncePerTick)
{
    Mg3AudioIOListener listener;
    Counts counts(listener);
    listener.OnCaptureStarting();
    std::atomic<bool> recording { true };
    std::thread audio([&]() {
        while (recording.load()) {
            listener.OnNewRecordedBlocks();
            std::this_thread::sleep_for(1ms);
        }
    });
    counts.waitTicks(5);
    recording = false;
    audio.join();
    EXPECT_LE(counts.blocksAdded, counts.ticks);
    EXPECT_GE(counts.blocksAdded, 4);

    counts.waitTicks(2); // the blocks after the last report are reported now
    const int reported = counts.blocksAdded;
    counts.waitTicks(3);
    EXPECT_EQ(counts.blocksAdded, reported);
    listener.OnCaptureStopped();
}
