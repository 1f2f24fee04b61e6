#include "CancellationContext.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

using namespace marigold::concurrency;

namespace {
struct Operation : ICancellable
{
    std::atomic<int> cancelled { 0 };
    void Cancel() override { ++cancelled; }
};
} // namespace

TEST(CancellationContext, CancelsEveryLiveOperationOnce)
{
    auto context = CancellationContext::Make();
    auto a = std::make_shared<Operation>();
    auto b = std::make_shared<Operation>();
    auto gone = std::make_shared<Operation>();
    context->RegisterCancellable(a);
    context->RegisterCancellable(gone);
    context->RegisterCancellable(b);
    gone.reset();

    EXPECT_FALSE(context->IsCancelled());
    context->CancelAll();
    context->CancelAll();
    EXPECT_TRUE(context->IsCancelled());
    EXPECT_EQ(a->cancelled, 1);
    EXPECT_EQ(b->cancelled, 1);
}

TEST(CancellationContext, RegisteringOnACancelledContextCancelsAtOnceWithoutKeeping)
{
    auto context = CancellationContext::Make();
    context->CancelAll();
    auto late = std::make_shared<Operation>();
    std::weak_ptr<Operation> watch = late;
    context->RegisterCancellable(late);
    EXPECT_EQ(late->cancelled, 1);
    late.reset();
    EXPECT_TRUE(watch.expired()) << "the context keeps no reference";
    context->RegisterCancellable(std::weak_ptr<Operation>()); // expired: nothing happens
}

TEST(CancellationContext, ManyExpiredRegistrationsLeaveLiveOnesCancellable)
{
    auto context = CancellationContext::Make();
    auto survivor = std::make_shared<Operation>();
    context->RegisterCancellable(survivor);
    std::vector<std::weak_ptr<Operation>> shortLived;
    for (int i = 0; i < 100000; ++i) {
        auto op = std::make_shared<Operation>();
        shortLived.push_back(op);
        context->RegisterCancellable(op);
    }
    context->CancelAll();
    EXPECT_EQ(survivor->cancelled, 1);
}

TEST(CancellationContext, CancelMayRegisterFurtherOperations)
{
    struct Spawner : ICancellable
    {
        std::shared_ptr<CancellationContext> context;
        std::shared_ptr<Operation> child = std::make_shared<Operation>();
        void Cancel() override { context->RegisterCancellable(child); }
    };
    auto context = CancellationContext::Make();
    auto spawner = std::make_shared<Spawner>();
    spawner->context = context;
    context->RegisterCancellable(spawner);
    context->CancelAll();
    EXPECT_EQ(spawner->child->cancelled, 1);
}

TEST(CancellationContext, NoRegistrationRacingWithCancellationIsMissed)
{
    for (int round = 0; round < 50; ++round) {
        auto context = CancellationContext::Make();
        std::vector<std::shared_ptr<Operation>> operations(400);
        for (auto& op : operations) {
            op = std::make_shared<Operation>();
        }
        std::atomic<bool> go { false };
        std::vector<std::thread> registrars;
        for (int t = 0; t < 4; ++t) {
            registrars.emplace_back([&, t] {
                while (!go) { }
                for (size_t i = size_t(t); i < operations.size(); i += 4) {
                    context->RegisterCancellable(operations[i]);
                }
            });
        }
        std::thread canceller([&] {
            while (!go) { }
            context->CancelAll();
        });
        go = true;
        for (auto& thread : registrars) {
            thread.join();
        }
        canceller.join();
        for (const auto& op : operations) {
            ASSERT_EQ(op->cancelled, 1);
        }
    }
}
