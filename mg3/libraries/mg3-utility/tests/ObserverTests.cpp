#include "Observer.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace {
struct Change
{
    int value;
};

using Log = std::vector<std::string>;

struct Source : Observer::Publisher<Change>
{
};
} // namespace

TEST(Observer, PublishesNewestSubscriberFirst)
{
    Source source;
    Log log;
    EXPECT_FALSE(source.Publish({ 0 }));

    auto a = source.Subscribe([&](const Change& c) { log.push_back("A" + std::to_string(c.value)); });
    auto b = source.Subscribe([&](const Change& c) { log.push_back("B" + std::to_string(c.value)); });
    auto c = source.Subscribe([&](const Change& c) { log.push_back("C" + std::to_string(c.value)); });
    EXPECT_FALSE(source.Publish({ 1 }));
    EXPECT_EQ(log, (Log { "C1", "B1", "A1" }));
}

TEST(Observer, ThrowingCallbackDoesNotStopThePassOrReachThePublisher)
{
    Source source;
    Log log;
    auto a = source.Subscribe([&](const Change&) { log.push_back("A"); });
    auto b = source.Subscribe([&](const Change&) { throw std::runtime_error("boom"); });
    auto empty = source.Subscribe(Observer::Publisher<Change>::Callback {});
    auto c = source.Subscribe([&](const Change&) { log.push_back("C"); });
    EXPECT_NO_THROW(EXPECT_FALSE(source.Publish({ 1 })));
    EXPECT_EQ(log, (Log { "C", "A" }));
}

TEST(Observer, CallbacksMayEndOrStartSubscriptionsDuringAPass)
{
    Source source;
    Log log;
    Observer::Subscription a, b, c, d, added;
    a = source.Subscribe([&](const Change&) { log.push_back("A"); });
    b = source.Subscribe([&](const Change&) { log.push_back("B"); });
    c = source.Subscribe([&](const Change&) {
        log.push_back("C");
        c.Release(); // own subscription: the pass goes on with B
        a.Release(); // not reached yet: not called
        added = source.Subscribe([&](const Change&) { log.push_back("N"); });
    });
    d = source.Subscribe([&](const Change&) { log.push_back("D"); });

    source.Publish({ 1 });
    EXPECT_EQ(log, (Log { "D", "C", "B" }));
    log.clear();
    source.Publish({ 2 });
    EXPECT_EQ(log, (Log { "N", "D", "B" }));
}

TEST(Observer, ReleasingOwnThenImmediateSuccessorStillCallsTheSuccessorThisPass)
{
    Source source;
    Log log;
    Observer::Subscription a, b;
    a = source.Subscribe([&](const Change&) { log.push_back("A"); });
    b = source.Subscribe([&](const Change&) {
        log.push_back("B");
        b.Release();
        a.Release();
    });
    source.Publish({ 1 });
    EXPECT_EQ(log, (Log { "B", "A" }));
    log.clear();
    source.Publish({ 2 });
    EXPECT_TRUE(log.empty());
}

TEST(Observer, SubscriptionsOutlivingThePublisherAreInert)
{
    Log log;
    Observer::Subscription a, b;
    {
        Source source;
        a = source.Subscribe([&](const Change&) { log.push_back("A"); });
        b = source.Subscribe([&](const Change&) { log.push_back("B"); });
        EXPECT_TRUE(a);
    }
    EXPECT_FALSE(a);
    a.Release();
    a.Release();
    EXPECT_TRUE(log.empty());
}

TEST(Observer, MoveAssignmentKeepsOrReplacesSubscriptions)
{
    Source source;
    Log log;
    auto a = source.Subscribe([&](const Change&) { log.push_back("A"); });
    auto b = source.Subscribe([&](const Change&) { log.push_back("B"); });

    auto& alias = a;
    a = std::move(alias);
    EXPECT_TRUE(a) << "self-assignment keeps the subscription";

    a = std::move(b); // ends A, takes over B
    EXPECT_FALSE(b);
    source.Publish({ 1 });
    EXPECT_EQ(log, (Log { "B" }));

    Observer::Subscription moved(std::move(a));
    EXPECT_FALSE(a);
    moved.Release();
    log.clear();
    source.Publish({ 2 });
    EXPECT_TRUE(log.empty());
}

TEST(Observer, MemberFunctionSubscription)
{
    struct Listener
    {
        int total = 0;
        void OnChange(const Change& change) { total += change.value; }
    } listener;
    Source source;
    auto s = source.Subscribe(listener, &Listener::OnChange);
    source.Publish({ 2 });
    source.Publish({ 3 });
    EXPECT_EQ(listener.total, 5);
}

TEST(Observer, PolicyCanStopThePassOnFailure)
{
    struct StopOnFailure : Observer::ExceptionPolicy
    {
        Log& log;
        explicit StopOnFailure(Log& log)
            : log(log)
        { }
        void BeginPublish() override { log.push_back("begin"); }
        bool OnCallbackFailed() override
        {
            log.push_back("failed");
            return true;
        }
        void EndPublish() override { log.push_back("end"); }
    };
    Log log;
    StopOnFailure policy(log);
    Observer::Publisher<Change> source(&policy);
    auto a = source.Subscribe([&](const Change&) { log.push_back("A"); });
    auto b = source.Subscribe([&](const Change&) { throw 1; });
    EXPECT_TRUE(source.Publish({ 1 }));
    EXPECT_EQ(log, (Log { "begin", "failed", "end" }));
}

TEST(Observer, NotifyOnePublisherStopsAtTheFirstTrue)
{
    Observer::Publisher<Change, false> source;
    Log log;
    auto a = source.Subscribe([&](const Change&) {
        log.push_back("A");
        return false;
    });
    auto b = source.Subscribe([&](const Change& c) {
        log.push_back("B");
        return c.value > 0;
    });
    EXPECT_TRUE(source.Publish({ 1 }));
    EXPECT_FALSE(source.Publish({ 0 }));
    EXPECT_EQ(log, (Log { "B", "B", "A" }));
}

TEST(Observer, MillionSubscribersAreDestroyedWithoutDeepRecursion)
{
    std::vector<Observer::Subscription> subscriptions;
    subscriptions.reserve(1000000);
    {
        Source source;
        for (int i = 0; i < 1000000; ++i) {
            subscriptions.push_back(source.Subscribe([](const Change&) {}));
        }
    }
    EXPECT_FALSE(subscriptions.front());
    subscriptions.clear();
}
