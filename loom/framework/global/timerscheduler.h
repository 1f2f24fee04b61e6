#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace loom {
// Runs timed callbacks on one worker thread of its own, without an event loop. Every Timer of the
// process is served by the one instance(); callbacks run one at a time, in deadline order.
class TimerScheduler
{
public:
    struct TimerHandle
    {
        std::atomic<bool> active { true };
    };
    using TimerHandlePtr = std::shared_ptr<TimerHandle>;
    using Callback = std::function<void()>;

    static TimerScheduler& instance();

    // Starts the worker. The process uses instance(); a scheduler of its own is for code that needs to
    // see the worker end.
    TimerScheduler();
    // Stops the worker after the iteration it is in; queued callbacks are destroyed without being called.
    ~TimerScheduler();

    TimerScheduler(const TimerScheduler&) = delete;
    TimerScheduler& operator=(const TimerScheduler&) = delete;

    // The first call comes one interval from now, never at once. May be called from any thread,
    // callbacks included.
    TimerHandlePtr addTimer(int64_t intervalNs, Callback callback, bool repeat);

    // A call already running completes; no later one starts. The entry leaves the queue at its deadline.
    void cancelTimer(const TimerHandlePtr& handle);

private:
    struct TimerEntry
    {
        int64_t deadline = 0;
        int64_t interval = 0;
        bool repeat = false;
        Callback callback;
        TimerHandlePtr handle;
    };

    static int64_t now();
    static bool laterDeadline(const TimerEntry& a, const TimerEntry& b);

    void pushLocked(TimerEntry&& entry);
    void run();

    std::vector<TimerEntry> m_queue;
    bool m_running = true;
    std::mutex m_mutex;
    std::condition_variable m_cv;
    std::thread m_worker;
};
} // namespace loom
