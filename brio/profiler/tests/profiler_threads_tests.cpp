#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "brio/profiler/profiler.h"
#include "recordingprinter.h"

using namespace brio::profiler;

TEST(Profiler_Threads, ReportsWhileThreadsRecord)
{
    Profiler profiler;
    Profiler::Options options;
    options.traceFuncs = true;
    auto* printer = new RecordingPrinter();
    profiler.setup(options, printer);
    options.traceFuncs = false;
    profiler.setup(options, nullptr);

    constexpr int threadCount = 6;
    constexpr int calls = 2000;
    const std::string* names[3]
        = { Profiler::staticInfo("A::a"), Profiler::staticInfo("B::b"), Profiler::staticInfo("C::c") };
    std::atomic<bool> done = false;
    std::vector<std::thread> threads;
    for (int t = 0; t < threadCount; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < calls; ++i) {
                const std::string* name = names[(t + i) % 3];
                profiler.endFunc(profiler.beginFunc(name), name);
                if (i % 100 == 0) {
                    profiler.stepTime("step" + std::to_string(t % 2), "tick");
                    profiler.beginTimer("timer");
                }
            }
        });
    }

    // Snapshots taken while the workers record must stay readable and monotonic.
    int64_t lastTotal = 0;
    while (!done) {
        const ThreadsData data = profiler.threadsData(DataMode::Other);
        int64_t total = 0;
        for (const auto& [id, funcs] : data.threads) {
            for (const auto& [name, row] : funcs) {
                total += row.callcount;
            }
        }
        EXPECT_GE(total, lastTotal);
        lastTotal = total;
        done = total == threadCount * calls;
        (void)profiler.threadsDataString(DataMode::All);
        std::this_thread::yield();
    }
    for (auto& t : threads) {
        t.join();
    }

    EXPECT_EQ(lastTotal, threadCount * calls);
    EXPECT_EQ(profiler.threadsData(DataMode::Other).threads.size(), size_t(threadCount));
    EXPECT_EQ(printer->debug.size(), size_t(threadCount * calls / 100));
}

TEST(Profiler_Threads, StaticInfoFromManyThreadsGivesOnePointerPerName)
{
    constexpr int threadCount = 8;
    std::vector<const std::string*> seen(threadCount);
    std::vector<std::thread> threads;
    for (int t = 0; t < threadCount; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < 200; ++i) {
                Profiler::staticInfo("name" + std::to_string(i));
            }
            seen[t] = Profiler::staticInfo("shared");
        });
    }
    for (auto& t : threads) {
        t.join();
    }
    for (const std::string* p : seen) {
        EXPECT_EQ(p, seen.front());
    }
}
