#include <cstdlib>

#include <atomic>
#include <thread>
#include <vector>

#include <QByteArray>
#include <QDir>

#include <gtest/gtest.h>

#include "framework/global/multiprocessprovider.h"
#include "framework/global/runtime.h"

using namespace loom;

// The inter-process lock of a resource also keeps the threads of one process apart, whichever thread
// releases it.
TEST(ResourceLockConcurrencyTest, ThreadsOfOneProcessTakeTheLockInTurn)
{
    QByteArray pattern = QDir::tempPath().toLocal8Bit() + "/loom-resource-lock-XXXXXX";
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    const QString dir = QString::fromLocal8Bit(pattern);

    {
        mi::MultiProcessProvider provider(dir);
        std::atomic<int> inside = 0;
        std::atomic<bool> overlapped = false;
        int counter = 0;

        std::vector<std::thread> threads;
        for (int t = 0; t < 4; ++t) {
            threads.emplace_back([&]() {
                for (int i = 0; i < 200; ++i) {
                    ASSERT_TRUE(provider.lockResource("SETTINGS"));
                    if (inside.fetch_add(1) != 0) {
                        overlapped = true;
                    }
                    ++counter;
                    inside.fetch_sub(1);
                    ASSERT_TRUE(provider.unlockResource("SETTINGS"));
                }
            });
        }
        for (std::thread& t : threads) {
            t.join();
        }

        EXPECT_FALSE(overlapped);
        EXPECT_EQ(counter, 800);
        // Releasing a lock nobody holds is refused.
        EXPECT_FALSE(provider.unlockResource("SETTINGS"));
    }

    QDir(dir).removeRecursively();
}

TEST(RuntimeConcurrencyTest, TheFirstCallerBecomesTheMainThreadOnce)
{
    std::atomic<bool> go = false;
    std::vector<std::thread::id> seen(8);
    std::vector<std::thread> threads;
    for (size_t i = 0; i < seen.size(); ++i) {
        threads.emplace_back([&, i]() {
            while (!go) {
                std::this_thread::yield();
            }
            seen[i] = runtime::mainThreadId();
            runtime::setThreadName("worker" + std::to_string(i));
            EXPECT_EQ(runtime::threadName(), "worker" + std::to_string(i));
        });
    }
    go = true;
    for (std::thread& t : threads) {
        t.join();
    }
    for (const std::thread::id& id : seen) {
        EXPECT_EQ(id, seen.front());
    }
}
