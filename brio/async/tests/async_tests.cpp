#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <new>
#include <string>
#include <thread>
#include <vector>

#include "brio/async/async.h"
#include "brio/async/tests/drainingthread.h"
#include "brio/async/threadqueuepool.h"

using namespace brio::async;
using brio::async::tests::DrainingThread;
using namespace std::chrono_literals;

namespace {
void drainMain()
{
    threadQueuePool().drainCurrent();
}

struct Caller : Asyncable
{
    ~Caller() override { dropAllConnections(); }
    std::vector<int> ran;
};
} // namespace

TEST(AsyncCall, RunsAtTheNextDrainOnlyWhileItsCallerLives)
{
    std::vector<std::string> log;
    auto gone = std::make_unique<Caller>();
    Caller stays;
    Async::call(gone.get(), [&] { log.push_back("gone"); });
    Async::call(&stays, [&] { log.push_back("stays"); });
    Async::call(nullptr, [&] { log.push_back("anonymous"); });
    Async::call(
        &stays, [&](int v) { log.push_back("arg " + std::to_string(v)); }, 7, std::this_thread::get_id());
    EXPECT_TRUE(log.empty()) << "never at once";

    gone.reset();
    drainMain();
    EXPECT_EQ(log, (std::vector<std::string> { "stays", "anonymous", "arg 7" }));
    drainMain();
    EXPECT_EQ(log.size(), 3u) << "a call runs once";
}

TEST(AsyncCall, CallOfADestroyedCallerDoesNotRunForANewCallerAtTheSameAddress)
{
    alignas(Caller) unsigned char storage[sizeof(Caller)];
    std::vector<std::string> log;
    auto* first = new (storage) Caller;
    Async::call(first, [&] { log.push_back("first"); });
    first->~Caller();
    auto* second = new (storage) Caller;
    Async::call(second, [&] { log.push_back("second"); });
    drainMain();
    EXPECT_EQ(log, (std::vector<std::string> { "second" }));
    second->~Caller();
}

TEST(AsyncCall, CallsFromOneThreadRunInOrderOnTheTargetThread)
{
    DrainingThread target;
    Caller caller;
    std::vector<int> order;
    std::thread::id ranOn;
    {
        std::thread poster([&] {
            for (int i = 0; i < 500; ++i) {
                Async::call(
                    &caller,
                    [&, i] {
                        order.push_back(i);
                        ranOn = std::this_thread::get_id();
                    },
                    target.id());
            }
        });
        poster.join();
    }
    EXPECT_TRUE(order.empty());
    target.drain();
    ASSERT_EQ(order.size(), 500u);
    for (int i = 0; i < 500; ++i) {
        ASSERT_EQ(order[i], i);
    }
    EXPECT_EQ(ranOn, target.id());
}

TEST(AsyncCall, CallerDestroyedOnAnotherThreadWaitsForItsRunningCall)
{
    // Queued calls use the caller's members while a third thread destroys it; a call after the
    // destructor returned, or during it, would touch freed memory.
    const auto mainId = std::this_thread::get_id();
    for (int round = 0; round < 20; ++round) {
        auto* caller = new Caller;
        std::atomic<bool> posted { false };
        std::atomic<bool> destroyed { false };
        std::thread poster([&] {
            for (int i = 0; i < 2000; ++i) {
                Async::call(
                    caller,
                    [caller, i] {
                        caller->ran.push_back(i);
                        // A little work per call, so the destruction below races calls in flight.
                        std::atomic<int> sink { 0 };
                        for (int spin = 0; spin < 2000; ++spin) {
                            sink.fetch_add(1, std::memory_order_relaxed);
                        }
                    },
                    mainId);
            }
            posted.store(true);
        });
        std::thread destroyer([&] {
            while (!posted.load()) {
                std::this_thread::yield();
            }
            delete caller;
            destroyed.store(true);
        });
        while (!destroyed.load()) {
            drainMain();
        }
        poster.join();
        destroyer.join();
        drainMain();
    }
}
