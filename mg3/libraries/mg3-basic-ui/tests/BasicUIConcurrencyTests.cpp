#include "BasicUI.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

TEST(BasicUI, RunLaterFromManyThreadsBeforeInstallationLosesNothing)
{
    std::atomic<int> ran { 0 };
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&] {
            for (int i = 0; i < 1000; ++i) {
                BasicUI::RunLater([&] { ++ran; });
            }
        });
    }
    for (auto& thread : threads) {
        thread.join();
    }
    BasicUI::ProcessPending();
    EXPECT_EQ(ran.load(), 4000);
}
