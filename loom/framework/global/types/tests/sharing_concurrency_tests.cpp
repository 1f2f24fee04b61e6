#include <gtest/gtest.h>

#include <set>
#include <thread>
#include <vector>

#include "framework/global/types/bytearray.h"
#include "framework/global/types/string.h"
#include "framework/global/types/uuid.h"

using namespace loom;

namespace {
constexpr int Threads = 8;
constexpr int Rounds = 2000;
} // namespace

// Handles that share one buffer are used on different threads: each thread changes only its own copies, which
// must detach without disturbing the others.
TEST(SharingConcurrencyTests, CopiesChangedOnOtherThreadsLeaveTheSharedTextAlone)
{
    const String sharedText(u"shared \u00e9\u4e2d");
    const ByteArray sharedBytes("shared bytes");
    std::vector<std::thread> threads;
    std::vector<int> failures(Threads, 0);
    for (int t = 0; t < Threads; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < Rounds; ++i) {
                String text = sharedText;
                text.append(Char(u'a' + t));
                text[0] = u'S';
                ByteArray bytes = sharedBytes;
                bytes.append(static_cast<uint8_t>('0' + t));
                bytes[0] = 'S';
                if (text.size() != sharedText.size() + 1 || text.at(text.size() - 1) != u'a' + t
                    || text.toStdString() != "Shared \xC3\xA9\xE4\xB8\xAD" + std::string(1, char('a' + t))
                    || bytes != ByteArray(("Shared bytes" + std::string(1, char('0' + t))).c_str())) {
                    ++failures[t];
                }
            }
        });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    for (int t = 0; t < Threads; ++t) {
        EXPECT_EQ(failures[t], 0) << "thread " << t;
    }
    EXPECT_EQ(sharedText, String(u"shared \u00e9\u4e2d"));
    EXPECT_EQ(sharedBytes, ByteArray("shared bytes"));
}

TEST(SharingConcurrencyTests, IdentifiersFromManyThreadsAreDistinct)
{
    std::vector<std::vector<std::string>> results(Threads);
    std::vector<std::thread> threads;
    for (int t = 0; t < Threads; ++t) {
        threads.emplace_back([&results, t] {
            for (int i = 0; i < 200; ++i) {
                results[t].push_back(generateUuid());
            }
        });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    std::set<std::string> all;
    for (const auto& list : results) {
        all.insert(list.begin(), list.end());
    }
    EXPECT_EQ(all.size(), size_t(Threads * 200));
}
