#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <latch>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "brio/async/rpcport.h"
#include "brio/async/threadqueuepool.h"

using namespace brio::async;

namespace {
// A call that records its tag in a shared log when run.
class Tagged : public ICallable
{
public:
    Tagged(std::vector<int>* log, int tag)
        : m_log(log)
        , m_tag(tag)
    { }
    void call(void*) override { m_log->push_back(m_tag); }

private:
    std::vector<int>* m_log;
    int m_tag;
};

CallMsg tagged(std::vector<int>* log, int tag)
{
    CallMsg msg;
    msg.call = std::make_shared<Tagged>(log, tag);
    return msg;
}

Port::Listener runCall()
{
    return [](const CallMsg& msg) { msg.call->call(nullptr); };
}

// Keeps n threads alive so that their ids are distinct at the same time.
class LiveThreads
{
public:
    explicit LiveThreads(size_t n)
        : m_started(static_cast<std::ptrdiff_t>(n))
    {
        m_ids.resize(n);
        for (size_t i = 0; i < n; ++i) {
            m_threads.emplace_back([this, i] {
                m_ids[i] = std::this_thread::get_id();
                m_started.count_down();
                std::unique_lock lock(m_mutex);
                m_cv.wait(lock, [this] { return m_stop; });
            });
        }
        m_started.wait();
    }
    ~LiveThreads()
    {
        {
            std::lock_guard lock(m_mutex);
            m_stop = true;
        }
        m_cv.notify_all();
        for (auto& t : m_threads) {
            t.join();
        }
    }
    const std::vector<std::thread::id>& ids() const { return m_ids; }

private:
    std::latch m_started;
    std::mutex m_mutex;
    std::condition_variable m_cv;
    bool m_stop = false;
    std::vector<std::thread::id> m_ids;
    std::vector<std::thread> m_threads;
};
} // namespace

TEST(RpcPort, CapacityIsTheNextPowerOfTwo)
{
    struct Case
    {
        uint64_t requested;
        uint64_t capacity;
    };
    for (Case c : { Case { 128, 128 }, Case { 100, 128 }, Case { 129, 256 }, Case { 1, 1 }, Case { 0, 1 } }) {
        PortPair pair = makePortPair(c.requested);
        EXPECT_EQ(pair.first->capacity(), c.capacity) << "requested " << c.requested;
        EXPECT_EQ(pair.first->peer(), pair.second);
        EXPECT_EQ(pair.second->peer(), pair.first);
    }
    EXPECT_THROW(makePortPair(uint64_t(1) << 62), std::length_error);
}

TEST(RpcPort, OverflowKeepsOrderAndIsReadWithTheRing)
{
    std::vector<int> log;
    PortPair pair = makePortPair(4);
    auto readAll = [&] {
        bool any = pair.second->readPeer();
        for (const CallMsg& m : pair.second->readBuffer()) {
            m.call->call(nullptr);
        }
        return any;
    };

    for (int i = 1; i <= 5; ++i) {
        pair.first->enqueue(tagged(&log, i));
    }
    EXPECT_EQ(pair.first->pendingCount(), 5u);
    EXPECT_TRUE(pair.first->hasOverflow());
    pair.first->flushOverflow(); // the ring is still full
    EXPECT_TRUE(pair.first->hasOverflow());

    // One read takes the ring and then the overflow, so a sender that stopped loses nothing.
    ASSERT_TRUE(readAll());
    EXPECT_EQ(pair.first->pendingCount(), 0u);
    EXPECT_FALSE(pair.first->hasOverflow());

    for (int i = 6; i <= 11; ++i) {
        pair.first->enqueue(tagged(&log, i));
    }
    ASSERT_TRUE(readAll());
    EXPECT_FALSE(readAll());
    EXPECT_EQ(log, (std::vector<int> { 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11 }));
}

TEST(ThreadQueuePool, RemovingAPortListedTwiceForgetsBothListings)
{
    ThreadQueuePool pool;
    const auto self = std::this_thread::get_id();
    PortPair pair = makePortPair(8);
    PortPair other = makePortPair(8);
    pool.addPort(self, pair.second);
    pool.addPort(self, pair.second);
    pool.addPort(self, other.second);
    EXPECT_EQ(pool.portCount(self), 3u);

    pool.removePort(self, pair.second);
    EXPECT_EQ(pool.portCount(self), 1u);
    ASSERT_NE(pool.threadEntry(self, false), nullptr);
    EXPECT_EQ(pool.threadEntry(self, false)->ports.size(), 1u);
}

TEST(ThreadQueuePool, DrainWithoutEntryOrWhileAnotherThreadDrainsReturnsAtOnce)
{
    ThreadQueuePool pool;
    const auto self = std::this_thread::get_id();
    pool.drain(self); // no entry: nothing to do

    std::vector<int> log;
    std::latch inListener(1);
    std::latch release(1);
    PortPair pair = makePortPair(8);
    pair.second->setListener([&](const CallMsg& msg) {
        inListener.count_down();
        release.wait();
        msg.call->call(nullptr);
    });
    pool.addPort(self, pair.second);
    pair.first->enqueue(tagged(&log, 1));
    pair.first->enqueue(tagged(&log, 2));

    // Another thread drains this thread's entry and blocks inside the listener.
    std::thread other([&] { pool.drain(self); });
    inListener.wait();
    pool.drain(self); // entry locked by the other thread: returns without delivering
    EXPECT_TRUE(log.empty());
    release.count_down();
    other.join();
    EXPECT_EQ(log, (std::vector<int> { 1, 2 }));
}

TEST(ThreadQueuePool, NestedDrainSkipsTheEndBeingDeliveredAndReachesTheOthers)
{
    ThreadQueuePool pool;
    const auto self = std::this_thread::get_id();
    std::vector<int> log;

    PortPair a = makePortPair(8);
    PortPair b = makePortPair(8);
    a.second->setListener([&](const CallMsg& msg) {
        msg.call->call(nullptr);
        pool.drain(self);
    });
    b.second->setListener(runCall());
    pool.addPort(self, a.second);
    pool.addPort(self, b.second);

    a.first->enqueue(tagged(&log, 1));
    a.first->enqueue(tagged(&log, 2));
    b.first->enqueue(tagged(&log, 10));
    pool.drain(self);
    // The first message's nested drain delivered b's message; a's second message came after it.
    EXPECT_EQ(log, (std::vector<int> { 1, 10, 2 }));
}

TEST(ThreadQueuePool, PortsAddedOrRemovedByAListenerDoNotDisturbTheDrain)
{
    ThreadQueuePool pool;
    const auto self = std::this_thread::get_id();
    std::vector<int> log;

    PortPair a = makePortPair(8);
    PortPair b = makePortPair(8);
    PortPair c = makePortPair(8);
    PortPair late = makePortPair(8);
    late.second->setListener(runCall());
    a.second->setListener([&](const CallMsg& msg) {
        msg.call->call(nullptr);
        if (log.back() != 1) {
            return;
        }
        // Takes out the end being delivered and the next one, and registers a new one.
        pool.removePort(self, a.second);
        pool.removePort(self, b.second);
        pool.addPort(self, late.second);
    });
    b.second->setListener(runCall());
    c.second->setListener(runCall());
    for (auto* p : { &a, &b, &c }) {
        pool.addPort(self, p->second);
    }

    a.first->enqueue(tagged(&log, 1));
    a.first->enqueue(tagged(&log, 2));
    b.first->enqueue(tagged(&log, 20));
    c.first->enqueue(tagged(&log, 30));
    late.first->enqueue(tagged(&log, 40));
    pool.drain(self);

    // a's batch was already read and is finished; b is skipped; c is neither skipped nor repeated;
    // the end registered during the drain is drained in the same pass.
    EXPECT_EQ(log, (std::vector<int> { 1, 2, 30, 40 }));
    EXPECT_EQ(pool.threadEntry(self, false)->ports.size(), 2u);
}

TEST(ThreadQueuePool, ListenerExceptionDoesNotDropTheRestOfTheDrain)
{
    ThreadQueuePool pool;
    const auto self = std::this_thread::get_id();
    std::vector<int> log;

    PortPair a = makePortPair(8);
    PortPair b = makePortPair(8);
    a.second->setListener([&](const CallMsg& msg) {
        msg.call->call(nullptr);
        if (log.back() == 1) {
            throw std::runtime_error("first");
        }
        if (log.back() == 2) {
            throw std::runtime_error("second");
        }
    });
    b.second->setListener(runCall());
    pool.addPort(self, a.second);
    pool.addPort(self, b.second);
    for (int i = 1; i <= 3; ++i) {
        a.first->enqueue(tagged(&log, i));
    }
    b.first->enqueue(tagged(&log, 10));

    try {
        pool.drain(self);
        FAIL() << "the listener's exception must reach the caller of the drain";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "first");
    }
    EXPECT_EQ(log, (std::vector<int> { 1, 2, 3, 10 }));

    // Nothing is left locked or marked busy.
    a.first->enqueue(tagged(&log, 4));
    pool.drain(self);
    EXPECT_EQ(log.back(), 4);
}

TEST(ThreadQueuePool, AfterShutdownNoPortIsRegistered)
{
    ThreadQueuePool pool;
    const auto self = std::this_thread::get_id();
    PortPair pair = makePortPair(8);
    asyncTerminated.store(true);
    pool.addPort(self, pair.second);
    asyncTerminated.store(false);
    EXPECT_EQ(pool.threadEntry(self, false), nullptr);
}

TEST(ThreadQueuePool, PortThatFindsNoFreeSlotIsReportedAndStillDrained)
{
    ThreadQueuePool pool;
    LiveThreads threads(AsyncConfig::maxThreadsLimit + 1);
    std::vector<PortPair> keep;
    for (size_t i = 0; i < AsyncConfig::maxThreadsLimit; ++i) {
        keep.push_back(makePortPair(1));
        pool.addPort(threads.ids()[i], keep.back().second);
    }

    const std::thread::id extra = threads.ids().back();
    std::vector<int> log;
    PortPair pair = makePortPair(8);
    pair.second->setListener(runCall());

    testing::internal::CaptureStdout();
    pool.addPort(extra, pair.second);
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("[async::queue] [error] thread queue pool exhausted"), std::string::npos) << out;

    pair.first->enqueue(tagged(&log, 7));
    pool.drain(extra);
    EXPECT_EQ(log, (std::vector<int> { 7 }));
    EXPECT_EQ(pool.portCount(extra), 1u);

    // A slot whose thread has no ports left is handed to a new thread instead.
    pool.removePort(threads.ids()[0], keep[0].second);
    PortPair reused = makePortPair(8);
    testing::internal::CaptureStdout();
    pool.addPort(std::this_thread::get_id(), reused.second);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(pool.threadEntry(threads.ids()[0], false), nullptr);
}

TEST(ThreadQueuePool, WorkerToDrainingThreadKeepsEveryMessageInOrder)
{
    ThreadQueuePool pool;
    const auto self = std::this_thread::get_id();
    constexpr int count = 20000;
    std::vector<int> log;
    log.reserve(count);

    PortPair pair = makePortPair(16);
    pair.second->setListener(runCall());
    pool.addPort(self, pair.second);

    std::thread worker([&] {
        pool.addPort(std::this_thread::get_id(), pair.first);
        for (int i = 0; i < count; ++i) {
            pair.first->enqueue(tagged(&log, i));
        }
    });
    while (log.size() < count) {
        pool.drain(self);
    }
    worker.join();

    bool inOrder = true;
    for (int i = 0; i < count; ++i) {
        inOrder = inOrder && log[i] == i;
    }
    EXPECT_TRUE(inOrder);
}
