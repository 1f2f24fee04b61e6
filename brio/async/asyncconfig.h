#pragma once

#include <atomic>
#include <cstdint>

namespace brio::async {
// Limits and defaults shared by the queues, channels and call queues.
struct AsyncConfig
{
    static constexpr uint64_t maxThreadsLimit = 100;
    static constexpr uint64_t defaultMaxThreads = 10;
    static constexpr uint64_t defaultQueueCapacity = 128;
    static constexpr bool defaultWaitPendingOnSend = true;
    static constexpr bool defaultWarnIfPendingLeft = true;
    static constexpr int64_t pendingWaitIntervalMs = 4;
    static constexpr uint64_t pendingWaitRounds = 50;
};

// Raised once when the application shuts down (and when the queue pool itself goes away at exit):
// from then on no port is registered and channels leave their queues in place.
extern constinit std::atomic<bool> asyncTerminated;
inline constinit std::atomic<bool>& asyncShutdownFlag = asyncTerminated;

inline bool isAsyncTerminated()
{
    return asyncTerminated.load(std::memory_order_acquire);
}
} // namespace brio::async
