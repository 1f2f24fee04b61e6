// Recording makes clips on the audio thread while the main thread makes its own: every clip still
// gets an id of its own.
#include "WaveClip.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <thread>

TEST(ClipIdConcurrency, IdsMadeOnSeveralThreadsAreUnique)
{
    constexpr int PerThread = 20000;
    std::vector<std::vector<long long>> ids(4);
    std::vector<std::thread> threads;
    for (auto& list : ids)
        threads.emplace_back([&list] {
            for (int i = 0; i < PerThread; ++i)
                list.push_back(WaveClip::NewId());
        });
    for (auto& thread : threads)
        thread.join();
    std::vector<long long> all;
    for (const auto& list : ids)
        all.insert(all.end(), list.begin(), list.end());
    std::sort(all.begin(), all.end());
    EXPECT_EQ(std::adjacent_find(all.begin(), all.end()), all.end());
    EXPECT_EQ(all.size(), size_t(4 * PerThread));
}
