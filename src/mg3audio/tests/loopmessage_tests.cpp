#include <atomic>
#include <thread>

#include <gtest/gtest.h>

#include "mg3audio/internal/defaultplaybackpolicy.h"

using namespace mg::mg3audio;

// The main thread posts while the filling thread reads: every message read is one that was
// written whole, and once writing stops the last one written is what the reader gets.
TEST(LoopMessageBuffer, TheReaderSeesOnlyWholeMessagesNewestLast)
{
    constexpr int Messages = 200000;
    LoopMessageBuffer buffer;
    buffer.Write({ 0, 0, 1, false });
    std::atomic<bool> writing { true };
    int torn = 0;
    std::thread reader([&] {
        while (writing.load()) {
            const LoopMessage m = buffer.Read();
            if (m.loopStart != m.playSpeed || m.loopEnd != m.playSpeed + 1
                || m.loopEnabled != (static_cast<long>(m.playSpeed) % 2 == 1)) {
                ++torn;
            }
        }
    });
    for (int i = 1; i <= Messages; ++i) {
        buffer.Write({ double(i), double(i), double(i) + 1, i % 2 == 1 });
    }
    writing = false;
    reader.join();
    EXPECT_EQ(torn, 0);
    EXPECT_DOUBLE_EQ(buffer.Read().playSpeed, Messages);
}
