#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <thread>
#include <vector>

#include "framework/global/io/file.h"
#include "framework/global/io/internal/filesystem.h"

#include "../iotestutils.h"

using namespace loom;
using namespace loom::io;
using namespace loom::io::test;

// Streams opened, written and closed from several threads at once: every id is unique and every
// block lands where it was sent.
TEST(FileStreamsThreadsTest, StreamsFromManyThreads)
{
    TempDir tmp;
    FileSystem fsys;
    constexpr int THREADS = 8;
    constexpr int BLOCKS = 200;

    // One stream shared by all threads, each writing its own slots at explicit offsets.
    const StreamId shared = fsys.openStream(path_t(tmp / "shared"), false).val;

    std::vector<StreamId> ids(THREADS, INVALID_STREAM_ID);
    std::vector<std::thread> threads;
    for (int t = 0; t < THREADS; ++t) {
        threads.emplace_back([&, t] {
            const path_t own(tmp / ("own" + std::to_string(t)));
            const RetVal<StreamId> stream = fsys.openStream(own, false);
            ASSERT_TRUE(stream.ret.success());
            ids[t] = stream.val;
            for (int b = 0; b < BLOCKS; ++b) {
                EXPECT_TRUE(fsys.writeToStream(stream.val, bytes(std::string(1, char('a' + t)))).success());
                const uint64_t slot = static_cast<uint64_t>(b * THREADS + t);
                EXPECT_TRUE(fsys.writeToStream(shared, bytes(std::string(1, char('a' + t))), slot).success());
            }
            EXPECT_TRUE(fsys.closeStream(stream.val).success());
        });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    ASSERT_TRUE(fsys.closeStream(shared).success());

    std::vector<StreamId> sortedIds = ids;
    std::sort(sortedIds.begin(), sortedIds.end());
    for (int t = 0; t < THREADS; ++t) {
        EXPECT_EQ(sortedIds[t], t + 1);
        EXPECT_EQ(readText(tmp / ("own" + std::to_string(t))), std::string(BLOCKS, char('a' + t)));
    }

    std::string expected;
    for (int b = 0; b < BLOCKS; ++b) {
        for (int t = 0; t < THREADS; ++t) {
            expected.push_back(char('a' + t));
        }
    }
    EXPECT_EQ(readText(tmp / "shared"), expected);
}

// The file shortcuts resolve their shared service on first use from whichever thread comes first.
TEST(FileStreamsThreadsTest, ShortcutsFromManyThreads)
{
    TempDir tmp;
    registeredFileSystem();
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t) {
        threads.emplace_back([&, t] {
            const path_t path(tmp / ("f" + std::to_string(t)));
            EXPECT_TRUE(File::storeBytes(path, bytes(std::to_string(t))).success());
            ByteArray data;
            EXPECT_TRUE(File::loadBytes(path, data).success());
            EXPECT_EQ(text(data), std::to_string(t));
            EXPECT_TRUE(File::pathExists(path));
        });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
}
