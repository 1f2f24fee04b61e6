#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "brio/modularity/inject.h"
#include "testinterfaces.h"

using namespace brio::modularity;
using namespace testsupport;

TEST(IoC_Threads, FirstUseFromManyThreadsYieldsOneContainer)
{
    constexpr int threadCount = 8;
    std::vector<ModulesGlobalIoC*> seen(threadCount, nullptr);
    std::atomic<bool> go = false;
    std::vector<std::thread> threads;
    for (int i = 0; i < threadCount; ++i) {
        threads.emplace_back([&, i] {
            while (!go) {
                std::this_thread::yield();
            }
            seen[i] = globalIoc();
        });
    }
    go = true;
    for (auto& t : threads) {
        t.join();
    }
    for (ModulesGlobalIoC* ioc : seen) {
        EXPECT_EQ(ioc, seen.front());
    }
}

TEST(IoC_Threads, RegisterResolveAndSubscribeFromManyThreads)
{
    ModulesGlobalIoC ioc;
    constexpr int threadCount = 6;
    std::atomic<int> registered = 0;
    std::atomic<int> resolvedFirst = 0;
    std::vector<std::thread> threads;

    // Every thread races to register; exactly one wins and the others get the duplicate line.
    testing::internal::CaptureStderr();
    for (int i = 0; i < threadCount; ++i) {
        threads.emplace_back([&, i] {
            ioc.registerService<loom::io::IFileStore>(
                "m" + std::to_string(i), std::make_shared<FileStore>(std::to_string(i)));
            ++registered;
            for (int n = 0; n < 500; ++n) {
                auto s = ioc.resolve<loom::io::IFileStore>("");
                ASSERT_NE(s, nullptr);
                const int id = ioc.subscribe(loom::io::IFileStore::modularity_interfaceInfo(), [](const auto&) {});
                ASSERT_GT(id, 0);
                ioc.makeUnSubscribeFn<loom::io::IFileStore>(id)();
            }
            if (ioc.resolve<loom::io::IFileStore>("")) {
                ++resolvedFirst;
            }
        });
    }
    for (auto& t : threads) {
        t.join();
    }
    const std::string err = testing::internal::GetCapturedStderr();

    EXPECT_EQ(registered, threadCount);
    EXPECT_EQ(resolvedFirst, threadCount);
    size_t lines = 0;
    for (char c : err) {
        lines += c == '\n';
    }
    EXPECT_EQ(lines, static_cast<size_t>(threadCount - 1));
}

TEST(IoC_Threads, MembersOnTheirOwnThreadsAgainstOneContainer)
{
    globalIoc()->registerService<loom::IClock>("clock", std::make_shared<Clock>());

    constexpr int threadCount = 6;
    std::atomic<int> sum = 0;
    std::vector<std::thread> threads;
    for (int i = 0; i < threadCount; ++i) {
        threads.emplace_back([&] {
            for (int n = 0; n < 200; ++n) {
                GlobalInject<loom::IClock> clock;
                sum += clock()->ticks();
            }
        });
    }
    for (auto& t : threads) {
        t.join();
    }
    EXPECT_EQ(sum, threadCount * 200 * 7);

    resetAllIocs();
}
