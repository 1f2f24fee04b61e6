#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <latch>
#include <map>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "brio/async/channel.h"
#include "brio/async/tests/drainingthread.h"

using namespace brio::async;
using namespace std::chrono_literals;
using brio::async::tests::DrainingThread;

namespace {
void drainMain()
{
    threadQueuePool().drainCurrent();
}

void runOnWorker(const std::function<void()>& f)
{
    std::thread t(f);
    t.join();
}

// Handlers run on the draining (test) thread while the receiver may be destroyed elsewhere, so the
// receiver ends its subscriptions before its members go.
struct Receiver : Asyncable
{
    ~Receiver() override { dropAllConnections(); }
    std::vector<int> seen;
};

} // namespace

TEST(Channel, SendWithoutSubscribersDoesNothing)
{
    ChannelOptions options;
    options.queueCapacity = 1;
    Channel<int> channel(options);
    testing::internal::CaptureStdout();
    for (int i = 0; i < 3; ++i) {
        channel.send(i);
    }
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(channel.impl().threadsCount(), 0u);
}

TEST(Channel, SameThreadHandlersRunDuringSendInSubscriptionOrder)
{
    Channel<int, std::string> channel;
    Channel<int, std::string> copy = channel; // the same channel
    Receiver a, b;
    std::vector<std::string> log;
    channel.subscribe(&a, [&](int v, std::string s) { log.push_back("a" + std::to_string(v) + s); });
    copy.subscribe(&b, [&](int v, const std::string& s) { log.push_back("b" + std::to_string(v) + s); });
    channel.send(1, "x");
    EXPECT_EQ(log, (std::vector<std::string> { "a1x", "b1x" }));

    Notification notification;
    int notified = 0;
    notification.subscribe(&a, [&] { ++notified; });
    notification.send();
    EXPECT_EQ(notified, 1);
}

TEST(Channel, SubscribingTwiceKeepsOneEntry)
{
    for (bool replace : { false, true }) {
        Channel<int> channel;
        Receiver r;
        std::vector<std::string> log;
        channel.subscribe(&r, [&](int) { log.push_back("first"); });
        channel.subscribe(
            &r, [&](int) { log.push_back("second"); }, replace);
        channel.send(0);
        EXPECT_EQ(log, (std::vector<std::string> { replace ? "second" : "first" })) << "replace " << replace;
        EXPECT_EQ(channel.impl().receiversTotal(), 1);
    }
}

TEST(Channel, SubscriptionChangesDuringADeliveryApplyFromTheNextMessage)
{
    Channel<int> channel;
    Receiver a, b, c, late;
    std::vector<std::string> log;
    channel.subscribe(&a, [&](int v) {
        log.push_back("a" + std::to_string(v));
        if (v == 1) {
            channel.unsubscribe(&b); // later in this same delivery
            channel.subscribe(&late, [&](int w) { log.push_back("late" + std::to_string(w)); });
        }
    });
    channel.subscribe(&b, [&](int v) { log.push_back("b" + std::to_string(v)); });
    channel.subscribe(&c, [&](int v) {
        log.push_back("c" + std::to_string(v));
        // A handler replacing itself keeps running to its end.
        channel.subscribe(
            &c, [&](int w) { log.push_back("c'" + std::to_string(w)); }, true);
    });
    channel.send(1);
    channel.send(2);
    EXPECT_EQ(log, (std::vector<std::string> { "a1", "c1", "a2", "c'2", "late2" }));
}

TEST(Channel, NestedSendAfterSubscriptionChangesKeepsTheOuterDeliveryIntact)
{
    Channel<int> channel;
    std::vector<std::unique_ptr<Receiver>> receivers;
    for (int i = 0; i < 4; ++i) {
        receivers.push_back(std::make_unique<Receiver>());
    }
    std::vector<std::string> log;
    for (int i = 0; i < 4; ++i) {
        channel.subscribe(receivers[i].get(), [&, i](int v) {
            log.push_back(std::to_string(i) + ":" + std::to_string(v));
            if (i == 1 && v == 0) {
                receivers[0].reset(); // destroyed on its own thread: disabled at once
                receivers[2].reset();
                channel.send(1);
            }
        });
    }
    channel.send(0);
    EXPECT_EQ(log, (std::vector<std::string> { "0:0", "1:0", "1:1", "3:1", "3:0" }));
    log.clear();
    channel.send(2);
    EXPECT_EQ(log, (std::vector<std::string> { "1:2", "3:2" }));
    EXPECT_EQ(channel.impl().receiversTotal(), 2);
}

TEST(Channel, MessagesFromOtherThreadsArriveWhenTheReceiverThreadDrains)
{
    ChannelOptions options;
    options.waitPendingOnSend = false;
    Channel<int> channel(options);
    Receiver r;
    channel.subscribe(&r, [&](int v) { r.seen.push_back(v); });
    runOnWorker([&] {
        for (int i = 0; i < 300; ++i) { // more than a ring holds
            channel.send(i);
        }
    }); // the sender is gone before anything was read

    EXPECT_TRUE(r.seen.empty());
    drainMain();
    ASSERT_EQ(r.seen.size(), 300u);
    for (int i = 0; i < 300; ++i) {
        ASSERT_EQ(r.seen[i], i);
    }
}

TEST(Channel, AlwaysQueuedReachesTheSendingThreadOnlyAtItsNextDrain)
{
    Channel<int> channel;
    Receiver r;
    channel.subscribe(&r, [&](int v) { r.seen.push_back(v); });
    channel.send(DeliveryMode::AlwaysQueued, 5);
    channel.send(static_cast<DeliveryMode>(7), 6); // unknown mode: delivers nothing
    EXPECT_TRUE(r.seen.empty());
    drainMain();
    EXPECT_EQ(r.seen, (std::vector<int> { 5 }));
}

TEST(Channel, ReceiverDestroyedOnItsThreadSkipsMessagesAlreadyQueued)
{
    Channel<int> channel;
    auto gone = std::make_unique<Receiver>();
    Receiver stays;
    channel.subscribe(gone.get(), [r = gone.get()](int v) { r->seen.push_back(v); });
    channel.subscribe(&stays, [&](int v) { stays.seen.push_back(v); });
    runOnWorker([&] {
        channel.send(1);
        channel.send(2);
    });
    gone.reset();
    drainMain();
    EXPECT_EQ(stays.seen, (std::vector<int> { 1, 2 }));
}

TEST(Channel, UnsubscribingFromAnotherThreadTakesEffectAtOnce)
{
    Channel<int> channel;
    Receiver r;
    channel.subscribe(&r, [&](int v) { r.seen.push_back(v); });
    runOnWorker([&] {
        channel.send(1);
        channel.unsubscribe(&r);
        channel.send(2);
    });
    drainMain();
    EXPECT_TRUE(r.seen.empty());
    EXPECT_EQ(channel.impl().receiversTotal(), 0);
}

TEST(Channel, ReceiverDestroyedOnAnotherThreadIsNeverCalledAfterwards)
{
    // Handlers run here while a third thread destroys the receiver; a call after the destructor
    // returned would touch freed memory.
    for (int round = 0; round < 20; ++round) {
        Channel<int> channel;
        auto* r = new Receiver;
        channel.subscribe(r, [r](int v) { r->seen.push_back(v); });
        std::atomic<bool> stop { false };
        std::atomic<bool> destroyed { false };
        std::thread sender([&] {
            for (int i = 0; !stop.load(); ++i) {
                channel.send(DeliveryMode::DirectOnSameThread, i);
                std::this_thread::yield();
            }
        });
        std::thread destroyer([&] {
            std::this_thread::sleep_for(1ms);
            delete r;
            destroyed.store(true);
        });
        while (!destroyed.load()) {
            drainMain();
        }
        for (int i = 0; i < 10; ++i) {
            drainMain();
        }
        stop.store(true);
        sender.join();
        destroyer.join();
        drainMain();
        EXPECT_EQ(channel.impl().receiversTotal(), 0);
    }
}

TEST(Channel, ReceiverSubscribedOnTwoThreadsIsRemovedFromBoth)
{
    Channel<int> channel;
    auto r = std::make_unique<Receiver>();
    std::atomic<int> mainCalls { 0 };
    std::atomic<int> workerCalls { 0 };
    DrainingThread worker;
    channel.subscribe(r.get(), [&](int) { ++mainCalls; });
    worker.run([&] { channel.subscribe(r.get(), [&](int) { ++workerCalls; }); });

    runOnWorker([&] { channel.send(1); });
    drainMain();
    worker.drain();
    EXPECT_EQ(mainCalls.load(), 1);
    EXPECT_EQ(workerCalls.load(), 1);

    r.reset();
    runOnWorker([&] { channel.send(2); });
    drainMain();
    worker.drain();
    EXPECT_EQ(mainCalls.load(), 1);
    EXPECT_EQ(workerCalls.load(), 1);
    EXPECT_EQ(channel.impl().receiversTotal(), 0);
}

TEST(Channel, ReceiverMayOutliveTheChannel)
{
    Receiver r;
    {
        Channel<int> channel;
        channel.subscribe(&r, [&](int v) { r.seen.push_back(v); });
        runOnWorker([&] { channel.send(1); });
    }
    drainMain(); // the queued message of the dead channel is dropped
    EXPECT_TRUE(r.seen.empty());
    // A new channel (possibly at the same address) connects the receiver again.
    Channel<int> next;
    next.subscribe(&r, [&](int v) { r.seen.push_back(v); });
    next.send(2);
    EXPECT_EQ(r.seen, (std::vector<int> { 2 }));
}

TEST(Channel, ChannelDestroyedInsideItsOwnHandler)
{
    auto channel = std::make_unique<Channel<int>>();
    Receiver r;
    channel->subscribe(&r, [&](int v) {
        r.seen.push_back(v);
        channel.reset();
    });
    runOnWorker([&] {
        channel->send(1);
        channel->send(2);
    });
    drainMain();
    // The channel went with the first message; the second one is dropped.
    EXPECT_EQ(r.seen, (std::vector<int> { 1 }));
    drainMain();

    auto direct = std::make_unique<Channel<int>>();
    direct->subscribe(&r, [&](int v) {
        r.seen.push_back(v);
        direct.reset();
    });
    direct->send(3);
    EXPECT_EQ(r.seen, (std::vector<int> { 1, 3 }));
}

TEST(Channel, ChannelDestroyedOnAWorkerWhileTheMainThreadDrains)
{
    for (int round = 0; round < 30; ++round) {
        auto channel = std::make_unique<Channel<int>>();
        Receiver r;
        channel->subscribe(&r, [&](int v) { r.seen.push_back(v); });
        std::atomic<bool> done { false };
        std::thread worker([&, owned = std::move(channel)]() mutable {
            for (int i = 0; i < 200; ++i) {
                owned->send(i);
            }
            owned.reset();
            done.store(true);
        });
        while (!done.load()) {
            drainMain();
        }
        worker.join();
        drainMain();
        for (size_t i = 0; i < r.seen.size(); ++i) {
            ASSERT_EQ(r.seen[i], static_cast<int>(i));
        }
    }
}

TEST(Channel, HandlerExceptionDoesNotStopTheOtherHandlers)
{
    Channel<int> channel;
    Receiver thrower, other;
    channel.subscribe(&thrower, [](int v) {
        if (v != 3) {
            throw std::runtime_error("handler " + std::to_string(v));
        }
    });
    channel.subscribe(&other, [&](int v) { other.seen.push_back(v); });

    EXPECT_THROW(channel.send(0), std::runtime_error);
    EXPECT_EQ(other.seen, (std::vector<int> { 0 }));

    runOnWorker([&] {
        channel.send(1);
        channel.send(2);
        channel.send(3);
    });
    try {
        drainMain();
        FAIL() << "expected the first handler exception";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "handler 1");
    }
    EXPECT_EQ(other.seen, (std::vector<int> { 0, 1, 2, 3 }));
    // The call objects went back to the pool and the record is usable.
    runOnWorker([&] { channel.send(3); });
    drainMain();
    EXPECT_EQ(other.seen.back(), 3);
}

TEST(Channel, SlotPoolExhaustionIsReported)
{
    ChannelOptions options;
    options.maxThreads = 1;
    Channel<int> channel(options);
    Receiver onWorker, onMain;
    std::thread::id workerId;
    DrainingThread worker;
    worker.run([&] {
        workerId = std::this_thread::get_id();
        channel.subscribe(&onWorker, [](int) {});
    });

    testing::internal::CaptureStdout();
    channel.subscribe(&onMain, [](int) {});
    std::string out = testing::internal::GetCapturedStdout();
    const std::string expected = "[async::channel] [error] thread data pool exhausted!!\n"
                                 "channel: no name\n"
                                 "required thread: "
        + detail::threadIdText(std::this_thread::get_id())
        + "\n"
          "current state:\n"
          "use threads: 1\n"
          "  0: threadId: "
        + detail::threadIdText(workerId)
        + "\n"
          "receivers: 1\n"
          "queues: 0\n"
          "\n";
    EXPECT_EQ(out, expected);
    EXPECT_EQ(channel.impl().receiversTotal(), 1); // the main thread's subscription was not taken

    // Sending from the exhausted thread is reported and reaches nobody, without harming the slot.
    testing::internal::CaptureStdout();
    channel.send(1);
    EXPECT_NE(testing::internal::GetCapturedStdout().find("thread data pool exhausted"), std::string::npos);
    worker.run([&] { channel.unsubscribe(&onWorker); });
}

TEST(Channel, IdleSlotIsHandedToANewThread)
{
    Channel<int> channel;
    Receiver mainReceiver;
    std::vector<int> got;
    channel.subscribe(&mainReceiver, [&](int v) { got.push_back(v); });

    // Nine more threads take the remaining slots and go idle (their receivers are gone).
    std::vector<std::unique_ptr<DrainingThread>> threads;
    for (int i = 0; i < 9; ++i) {
        threads.push_back(std::make_unique<DrainingThread>());
        threads.back()->run([&] {
            Receiver r;
            channel.subscribe(&r, [](int) {});
        });
    }
    EXPECT_EQ(channel.impl().threadsCount(), 10u);

    testing::internal::CaptureStdout();
    DrainingThread eleventh;
    eleventh.run([&] { channel.send(11); });
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    drainMain();
    EXPECT_EQ(got, (std::vector<int> { 11 }));
    EXPECT_EQ(channel.impl().threadsCount(), 10u);
}

TEST(Channel, SendersTradingSlotsDoNotCorruptEachOther)
{
    // Two senders share one free slot: each hands it over whenever it is idle between sends, so
    // records change hands while the other thread sends. Some sends meet a full pool and are lost;
    // what arrives stays in order per sender.
    ChannelOptions options;
    options.maxThreads = 2;
    options.name = "traded";
    Channel<int, int> channel(options);
    Receiver r;
    std::map<int, std::vector<int>> got;
    channel.subscribe(&r, [&](int sender, int v) { got[sender].push_back(v); });

    std::atomic<int> finished { 0 };
    testing::internal::CaptureStdout();
    std::vector<std::thread> senders;
    for (int s = 0; s < 2; ++s) {
        senders.emplace_back([&, s] {
            for (int i = 0; i < 2000; ++i) {
                channel.send(s, i);
            }
            ++finished;
        });
    }
    while (finished.load() < 2) {
        drainMain();
    }
    for (auto& t : senders) {
        t.join();
    }
    drainMain();
    std::string out = testing::internal::GetCapturedStdout();

    size_t total = 0;
    for (auto& [sender, values] : got) {
        total += values.size();
        for (size_t i = 1; i < values.size(); ++i) {
            ASSERT_LT(values[i - 1], values[i]) << "sender " << sender;
        }
    }
    EXPECT_GT(total, 0u);
    if (total < 4000) {
        EXPECT_NE(out.find("channel: traded"), std::string::npos);
    }
}

TEST(Channel, SenderWaitsForItsOverflowAndWarnsWhenNobodyDrains)
{
    for (bool wait : { true, false }) {
        ChannelOptions options;
        options.name = wait ? "waiting" : "";
        options.queueCapacity = 1;
        options.waitPendingOnSend = wait;
        Channel<int> channel(options);
        Receiver r;
        channel.subscribe(&r, [&](int v) { r.seen.push_back(v); });

        testing::internal::CaptureStdout();
        runOnWorker([&] {
            channel.send(1); // fits the ring
            channel.send(2); // overflows; this thread never gets it into the ring
        });
        std::string out = testing::internal::GetCapturedStdout();
        if (wait) {
            EXPECT_EQ(out, "[async::channel] [warning] not all pending messages were sent, channel: waiting\n");
        } else {
            EXPECT_EQ(out, "");
        }
        drainMain();
        EXPECT_EQ(r.seen, (std::vector<int> { 1, 2 })) << "the overflow of an ended sender is still read";
    }
}

TEST(Channel, ManySendersOneReceiverKeepPerSenderOrder)
{
    Channel<int, int> channel;
    Receiver r;
    std::map<int, std::vector<int>> got;
    channel.subscribe(&r, [&](int sender, int v) { got[sender].push_back(v); });

    constexpr int senders = 4;
    constexpr int perSender = 3000;
    std::atomic<int> finished { 0 };
    std::vector<std::thread> threads;
    for (int s = 0; s < senders; ++s) {
        threads.emplace_back([&, s] {
            for (int i = 0; i < perSender; ++i) {
                channel.send(s, i);
            }
            ++finished;
        });
    }
    size_t total = 0;
    while (finished.load() < senders || total < size_t(senders * perSender)) {
        drainMain();
        total = 0;
        for (auto& [s, v] : got) {
            total += v.size();
        }
    }
    for (auto& t : threads) {
        t.join();
    }
    for (auto& [s, values] : got) {
        ASSERT_EQ(values.size(), size_t(perSender));
        for (int i = 0; i < perSender; ++i) {
            ASSERT_EQ(values[i], i);
        }
    }
}

TEST(Channel, ReceiversOnManyThreadsComeAndGoConcurrently)
{
    // Each thread subscribes, churns a second receiver, drains its own queues until it has every
    // message, and leaves; the main thread only sends.
    Channel<int> channel;
    constexpr int threadCount = 6;
    constexpr int messages = 2000;
    std::latch subscribed(threadCount);
    std::vector<std::vector<int>> got(threadCount);
    std::vector<std::thread> threads;
    for (int t = 0; t < threadCount; ++t) {
        threads.emplace_back([&, t] {
            Receiver r;
            channel.subscribe(&r, [&, t](int v) { got[t].push_back(v); });
            subscribed.count_down();
            while (got[t].size() < size_t(messages)) {
                {
                    Receiver passing;
                    channel.subscribe(&passing, [](int) {});
                }
                threadQueuePool().drainCurrent();
            }
        });
    }
    subscribed.wait();
    for (int i = 0; i < messages; ++i) {
        channel.send(i);
    }
    for (auto& t : threads) {
        t.join();
    }
    for (int t = 0; t < threadCount; ++t) {
        ASSERT_EQ(got[t].size(), size_t(messages));
        for (int i = 0; i < messages; ++i) {
            ASSERT_EQ(got[t][i], i);
        }
    }
    EXPECT_EQ(channel.impl().receiversTotal(), 0);
}
