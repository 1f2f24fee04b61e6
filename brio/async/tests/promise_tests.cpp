#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "brio/async/promise.h"
#include "brio/async/tests/drainingthread.h"

using namespace brio::async;
using brio::async::tests::DrainingThread;

namespace {
void drainMain()
{
    threadQueuePool().drainCurrent();
}

struct Receiver : Asyncable
{
    ~Receiver() override { dropAllConnections(); }
    std::vector<std::string> log;
};

using IntPromise = Promise<int>;
} // namespace

TEST(Promise, BodyRunsInTheConstructorOrAtTheNextDrain)
{
    struct Case
    {
        PromiseType type;
        bool ranInConstructor;
    };
    for (Case c : { Case { PromiseType::Immediate, true }, Case { PromiseType::Posted, false } }) {
        Receiver r;
        bool ran = false;
        IntPromise promise(
            [&](IntPromise::Resolve resolve) {
                ran = true;
                return resolve(42);
            },
            c.type);
        EXPECT_EQ(ran, c.ranInConstructor);
        promise.onResolve(&r, [&](const int& v) { r.log.push_back(std::to_string(v)); });
        drainMain();
        EXPECT_TRUE(ran);
        EXPECT_EQ(r.log, (std::vector<std::string> { "42" }));
    }

    bool ran = false;
    IntPromise never(
        [&](IntPromise::Resolve) {
            ran = true;
            return IntPromise::Result();
        },
        static_cast<PromiseType>(5));
    drainMain();
    EXPECT_FALSE(ran);
}

TEST(Promise, SubscriberComingAfterTheOutcomeStillGetsIt)
{
    Receiver r;
    IntPromise resolved([](IntPromise::Resolve resolve) { return resolve(7); }, PromiseType::Immediate);
    resolved.onResolve(&r, [&](const int& v) { r.log.push_back("resolved " + std::to_string(v)); });
    EXPECT_EQ(r.log, (std::vector<std::string> { "resolved 7" }));

    IntPromise rejected(
        [](IntPromise::Resolve, IntPromise::Reject reject) { return reject(3, "cancelled"); }, PromiseType::Immediate);
    rejected.onResolve(&r, [&](const int&) { r.log.push_back("wrong"); });
    rejected.onReject(&r,
        [&](int code, const std::string& text) { r.log.push_back("rejected " + std::to_string(code) + " " + text); });
    EXPECT_EQ(r.log, (std::vector<std::string> { "resolved 7", "rejected 3 cancelled" }));

    // A receiver already subscribed keeps its first handler and gets nothing new.
    resolved.onResolve(&r, [&](const int&) { r.log.push_back("again"); });
    EXPECT_EQ(r.log.size(), 2u);
}

TEST(Promise, ResolvedOnAWorkerIsDeliveredOnTheSubscribingThread)
{
    Receiver r;
    std::thread::id ranOn;
    IntPromise::Resolve keep;
    std::unique_ptr<IntPromise> promise = std::make_unique<IntPromise>(
        [&](IntPromise::Resolve resolve) {
            keep = resolve;
            return IntPromise::Result();
        },
        PromiseType::Immediate);
    promise->onResolve(&r, [&](const int& v) {
        ranOn = std::this_thread::get_id();
        r.log.push_back(std::to_string(v));
    });
    promise.reset(); // the maker may drop the promise once subscribed

    std::thread worker([&] { keep(5); });
    worker.join();
    EXPECT_TRUE(r.log.empty());
    drainMain();
    EXPECT_EQ(r.log, (std::vector<std::string> { "5" }));
    EXPECT_EQ(ranOn, std::this_thread::get_id());
}

TEST(Promise, ReceiverDestroyedBeforeDeliveryIsNotCalled)
{
    auto r = std::make_unique<Receiver>();
    bool called = false;
    IntPromise::Resolve keep;
    IntPromise promise(
        [&](IntPromise::Resolve resolve) {
            keep = resolve;
            return IntPromise::Result();
        },
        PromiseType::Immediate);
    promise.onResolve(r.get(), [&](const int&) { called = true; });
    std::thread worker([&] { keep(1); });
    worker.join();
    r.reset();
    drainMain();
    EXPECT_FALSE(called);
}

TEST(Promise, OnRejectWithoutARejectPathDoesNothing)
{
    Receiver r;
    IntPromise promise([](IntPromise::Resolve) { return IntPromise::Result(); }, PromiseType::Immediate);
    EXPECT_FALSE(promise.hasReject());
    promise.onReject(&r, [&](int, const std::string&) { r.log.push_back("rejected"); });
    EXPECT_TRUE(r.log.empty());
}

TEST(Promise, ThenChainsValuesAndPassesRejectionsOn)
{
    Receiver r;
    using Text = Promise<std::string>;

    // Without a reject path in the first promise the chained one has none either.
    IntPromise::Resolve resolveFirst;
    IntPromise first(
        [&](IntPromise::Resolve resolve) {
            resolveFirst = resolve;
            return IntPromise::Result();
        },
        PromiseType::Immediate);
    Text second
        = first.then<std::string>(&r, [](const int& v, Text::Resolve resolve) { resolve(std::to_string(v * 2)); });
    EXPECT_FALSE(second.hasReject());
    second.onResolve(&r, [&](const std::string& s) { r.log.push_back("second " + s); });
    resolveFirst(21);
    EXPECT_EQ(r.log, (std::vector<std::string> { "second 42" }));

    // With one, a rejection reaches the chained promise's subscribers unchanged.
    IntPromise::Reject rejectThird;
    IntPromise third(
        [&](IntPromise::Resolve, IntPromise::Reject reject) {
            rejectThird = reject;
            return IntPromise::Result();
        },
        PromiseType::Immediate);
    Text fourth = third.then<std::string>(&r, [](const int&, Text::Resolve resolve) { resolve("unexpected"); });
    EXPECT_TRUE(fourth.hasReject());
    fourth.onResolve(&r, [&](const std::string& s) { r.log.push_back(s); });
    fourth.onReject(
        &r, [&](int code, const std::string& text) { r.log.push_back("fourth " + std::to_string(code) + " " + text); });
    rejectThird(404, "not found");
    EXPECT_EQ(r.log, (std::vector<std::string> { "second 42", "fourth 404 not found" }));
}

TEST(Promise, TwoCallbackThenAlwaysHasARejectPath)
{
    Receiver r;
    using Text = Promise<std::string>;
    auto onValue = [](const int& v, Text::Resolve resolve, Text::Reject reject) {
        if (v < 0) {
            reject(1, "negative");
        } else {
            resolve("ok " + std::to_string(v));
        }
    };
    auto onError = [](int code, const std::string& text, Text::Resolve resolve, Text::Reject) {
        resolve("recovered " + std::to_string(code) + " " + text);
    };
    auto subscribe = [&](Text& p) {
        p.onResolve(&r, [&](const std::string& s) { r.log.push_back(s); });
        p.onReject(&r, [&](int code, const std::string& text) { r.log.push_back(std::to_string(code) + " " + text); });
    };

    // Resolved later; the first promise has no reject path, so only the value callback is tied.
    IntPromise::Resolve resolveLater;
    IntPromise plain(
        [&](IntPromise::Resolve resolve) {
            resolveLater = resolve;
            return IntPromise::Result();
        },
        PromiseType::Immediate);
    Text a = plain.then<std::string>(&r, onValue, onError);
    EXPECT_TRUE(a.hasReject());
    subscribe(a);
    resolveLater(-1);

    // Already rejected before the chain was made: the chain still gets the outcome.
    IntPromise failed(
        [](IntPromise::Resolve, IntPromise::Reject reject) { return reject(500, "server"); }, PromiseType::Immediate);
    Text b = failed.then<std::string>(&r, onValue, onError);
    subscribe(b);

    EXPECT_EQ(r.log, (std::vector<std::string> { "1 negative", "recovered 500 server" }));
}

TEST(Promise, BodyPostedToAnotherThreadRunsThere)
{
    DrainingThread worker;
    Receiver r;
    std::thread::id bodyOn;
    IntPromise promise(
        [&](IntPromise::Resolve resolve, IntPromise::Reject) {
            bodyOn = std::this_thread::get_id();
            return resolve(9);
        },
        worker.id());
    promise.onResolve(&r, [&](const int& v) { r.log.push_back(std::to_string(v)); });
    worker.drain();
    EXPECT_EQ(bodyOn, worker.id());
    drainMain();
    EXPECT_EQ(r.log, (std::vector<std::string> { "9" }));
}

TEST(Promise, OutcomeRacingASubscriptionIsDeliveredExactlyOnce)
{
    for (int round = 0; round < 200; ++round) {
        Receiver r;
        IntPromise::Resolve keep;
        IntPromise promise(
            [&](IntPromise::Resolve resolve) {
                keep = resolve;
                return IntPromise::Result();
            },
            PromiseType::Immediate);
        std::atomic<bool> go { false };
        std::thread worker([&] {
            while (!go.load()) { }
            keep(round);
        });
        go.store(true);
        promise.onResolve(&r, [&](const int& v) { r.log.push_back(std::to_string(v)); });
        worker.join();
        drainMain();
        ASSERT_EQ(r.log, (std::vector<std::string> { std::to_string(round) })) << "round " << round;
    }
}
