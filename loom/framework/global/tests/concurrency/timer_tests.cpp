#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "brio/async/asyncable.h"
#include "brio/async/threadqueuepool.h"

#include "framework/global/timer.h"
#include "framework/global/timerscheduler.h"

using namespace loom;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

namespace {
constexpr int64_t ms(int64_t n)
{
    return n * 1000 * 1000;
}

// Records the moments of the calls it is given and lets a test wait for a number of them.
class CallLog
{
public:
    void add()
    {
        {
            std::lock_guard lock(m_mutex);
            m_times.push_back(Clock::now());
        }
        m_cv.notify_all();
    }

    bool waitFor(size_t count, std::chrono::milliseconds timeout = 10s)
    {
        std::unique_lock lock(m_mutex);
        return m_cv.wait_for(lock, timeout, [&] { return m_times.size() >= count; });
    }

    std::vector<Clock::time_point> times()
    {
        std::lock_guard lock(m_mutex);
        return m_times;
    }

    size_t count()
    {
        std::lock_guard lock(m_mutex);
        return m_times.size();
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_cv;
    std::vector<Clock::time_point> m_times;
};

// A receiving thread that serves its queues until destroyed, as a module's own thread would.
class ReceiverThread
{
public:
    ReceiverThread()
        : m_thread([this] { loop(); })
    { }

    ~ReceiverThread()
    {
        m_stop = true;
        m_thread.join();
    }

    // Runs f on the thread (where subscriptions made by f then live) and waits for it.
    void run(std::function<void()> f)
    {
        std::atomic<bool> done = false;
        {
            std::lock_guard lock(m_mutex);
            m_job = [&] {
                f();
                done = true;
            };
        }
        while (!done) {
            std::this_thread::sleep_for(1ms);
        }
    }

    std::thread::id id() const { return m_thread.get_id(); }

private:
    void loop()
    {
        while (!m_stop) {
            std::function<void()> job;
            {
                std::lock_guard lock(m_mutex);
                job.swap(m_job);
            }
            if (job) {
                job();
            }
            brio::async::threadQueuePool().drainCurrent();
            std::this_thread::sleep_for(1ms);
        }
    }

    std::atomic<bool> m_stop = false;
    std::mutex m_mutex;
    std::function<void()> m_job;
    std::thread m_thread;
};

struct Receiver : brio::async::Asyncable
{
    CallLog log;
    std::atomic<std::thread::id> thread;
};
} // namespace

TEST(TimerSchedulerTest, FirstCallComesOneIntervalLaterThenEveryIntervalPlusTheCallback)
{
    CallLog log;
    TimerScheduler scheduler;
    const auto added = Clock::now();
    auto handle = scheduler.addTimer(
        ms(100),
        [&] {
            log.add();
            std::this_thread::sleep_for(30ms);
        },
        true);

    ASSERT_TRUE(log.waitFor(3));
    scheduler.cancelTimer(handle);
    const auto times = log.times();
    EXPECT_GE(times[0] - added, 100ms);
    // Fixed delay: the period runs from the end of one call, so it is never shorter than both.
    EXPECT_GE(times[1] - times[0], 130ms);
    EXPECT_GE(times[2] - times[1], 130ms);
}

TEST(TimerSchedulerTest, EarlierEntryAddedWhileWaitingIsServedFirst)
{
    CallLog late;
    CallLog early;
    TimerScheduler scheduler;
    auto lateHandle = scheduler.addTimer(
        ms(10000), [&] { late.add(); }, false);
    std::this_thread::sleep_for(20ms); // the worker is now waiting for the late entry
    scheduler.addTimer(
        ms(50), [&] { early.add(); }, false);

    EXPECT_TRUE(early.waitFor(1, 5s));
    EXPECT_EQ(late.count(), 0u);
    scheduler.cancelTimer(lateHandle);
}

TEST(TimerSchedulerTest, CancelledAndOneShotEntries)
{
    CallLog cancelled;
    CallLog oneShot;
    CallLog witness;
    TimerScheduler scheduler;
    auto handle = scheduler.addTimer(
        ms(30), [&] { cancelled.add(); }, true);
    scheduler.cancelTimer(handle);
    // One-shot with its handle left active.
    auto keep = scheduler.addTimer(
        ms(20), [&] { oneShot.add(); }, false);
    scheduler.addTimer(
        ms(200), [&] { witness.add(); }, false);

    ASSERT_TRUE(witness.waitFor(1));
    EXPECT_EQ(cancelled.count(), 0u);
    EXPECT_EQ(oneShot.count(), 1u);
    EXPECT_TRUE(keep->active.load());
}

TEST(TimerSchedulerTest, CallbackCancelsItselfAndAddsAnotherEntry)
{
    CallLog self;
    CallLog added;
    CallLog witness;
    TimerScheduler::TimerHandlePtr handle;
    std::mutex handleMutex;
    TimerScheduler scheduler; // joined before what its callbacks use goes
    {
        std::lock_guard lock(handleMutex);
        handle = scheduler.addTimer(
            ms(10),
            [&] {
                self.add();
                std::lock_guard lock(handleMutex);
                scheduler.cancelTimer(handle);
                // The scheduler's lock is not held while a callback runs.
                scheduler.addTimer(
                    ms(10), [&] { added.add(); }, false);
            },
            true);
    }

    ASSERT_TRUE(added.waitFor(1));
    scheduler.addTimer(
        ms(100), [&] { witness.add(); }, false);
    ASSERT_TRUE(witness.waitFor(1));
    EXPECT_EQ(self.count(), 1u);
    EXPECT_EQ(added.count(), 1u);
}

TEST(TimerSchedulerTest, DestructionDropsQueuedCallbacksWithoutCallingThem)
{
    auto token = std::make_shared<int>(0);
    std::atomic<int> calls = 0;
    const auto start = Clock::now();
    {
        TimerScheduler scheduler;
        scheduler.addTimer(
            ms(60000), [token, &calls] { ++calls; }, true);
        scheduler.addTimer(
            ms(60000), [token, &calls] { ++calls; }, false);
        EXPECT_EQ(token.use_count(), 3);
    }
    EXPECT_LT(Clock::now() - start, 30s); // the worker did not wait for the deadlines
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(token.use_count(), 1);
}

TEST(TimerTest, TimeoutReachesTheReceiverOnItsOwnThread)
{
    ReceiverThread thread;
    Receiver receiver;
    Timer timer(20000);
    thread.run([&] {
        timer.onTimeout(&receiver, [&] {
            receiver.thread = std::this_thread::get_id();
            receiver.log.add();
        });
    });

    timer.start();
    ASSERT_TRUE(receiver.log.waitFor(3));
    timer.stop();
    EXPECT_EQ(receiver.thread.load(), thread.id());
    thread.run([&] { receiver.dropAllConnections(); });
}

TEST(TimerTest, StartTwiceAndRestartKeepOneEntry)
{
    ReceiverThread thread;
    Receiver receiver;
    Timer timer(50000);
    thread.run([&] { timer.onTimeout(&receiver, [&] { receiver.log.add(); }); });

    // One entry of 50 ms can fire at most ten times in 520 ms; a second live entry would double that.
    const auto begin = Clock::now();
    timer.start();
    timer.start();
    timer.stop();
    timer.start();
    timer.start();
    std::this_thread::sleep_for(520ms);
    timer.stop();
    const auto elapsed = Clock::now() - begin;
    std::this_thread::sleep_for(100ms); // let queued deliveries arrive

    const size_t bound = static_cast<size_t>(elapsed / 50ms);
    EXPECT_GE(receiver.log.count(), 1u);
    EXPECT_LE(receiver.log.count(), bound);
    thread.run([&] { receiver.dropAllConnections(); });
}

TEST(TimerTest, StoppedTimerFiresNoMore)
{
    ReceiverThread thread;
    Receiver receiver;
    Timer timer(10000);
    // Stopped from inside its own receiver, on another thread than the scheduler's.
    thread.run([&] {
        timer.onTimeout(&receiver, [&] {
            receiver.log.add();
            timer.stop();
        });
    });
    timer.start();
    ASSERT_TRUE(receiver.log.waitFor(1));
    std::this_thread::sleep_for(150ms);
    EXPECT_LE(receiver.log.count(), 2u);
    thread.run([&] { receiver.dropAllConnections(); });
}

TEST(TimerTest, DestroyingARunningTimerStopsIt)
{
    CallLog log;
    ReceiverThread thread;
    Receiver receiver;
    {
        Timer timer(5000);
        thread.run([&] { timer.onTimeout(&receiver, [&] { log.add(); }); });
        timer.start();
        ASSERT_TRUE(log.waitFor(1));
    }
    std::this_thread::sleep_for(50ms);
    const size_t after = log.count();
    std::this_thread::sleep_for(100ms);
    EXPECT_EQ(log.count(), after);
    thread.run([&] { receiver.dropAllConnections(); });
}
