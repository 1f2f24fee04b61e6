#include "framework/global/timerscheduler.h"

#include <algorithm>
#include <chrono>

namespace loom {
TimerScheduler& TimerScheduler::instance()
{
    static TimerScheduler scheduler;
    return scheduler;
}

TimerScheduler::TimerScheduler()
    : m_worker([this] { run(); })
{ }

TimerScheduler::~TimerScheduler()
{
    {
        std::lock_guard lock(m_mutex);
        m_running = false;
    }
    m_cv.notify_one();
    m_worker.join();
}

int64_t TimerScheduler::now()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

bool TimerScheduler::laterDeadline(const TimerEntry& a, const TimerEntry& b)
{
    return a.deadline > b.deadline;
}

void TimerScheduler::pushLocked(TimerEntry&& entry)
{
    m_queue.push_back(std::move(entry));
    std::push_heap(m_queue.begin(), m_queue.end(), laterDeadline);
}

TimerScheduler::TimerHandlePtr TimerScheduler::addTimer(int64_t intervalNs, Callback callback, bool repeat)
{
    auto handle = std::make_shared<TimerHandle>();
    {
        std::lock_guard lock(m_mutex);
        TimerEntry entry;
        entry.deadline = now() + intervalNs;
        entry.interval = intervalNs;
        entry.repeat = repeat;
        entry.callback = std::move(callback);
        entry.handle = handle;
        pushLocked(std::move(entry));
    }
    m_cv.notify_one();
    return handle;
}

void TimerScheduler::cancelTimer(const TimerHandlePtr& handle)
{
    if (!handle) {
        return;
    }
    handle->active.exchange(false);
    m_cv.notify_one();
}

void TimerScheduler::run()
{
    std::unique_lock lock(m_mutex);
    while (m_running) {
        if (m_queue.empty()) {
            m_cv.wait(lock);
            continue;
        }

        const std::chrono::steady_clock::time_point due { std::chrono::nanoseconds(m_queue.front().deadline) };
        m_cv.wait_until(lock, due);

        // Re-read the front: an earlier entry may have been added while waiting.
        if (m_queue.empty() || now() < m_queue.front().deadline) {
            continue;
        }

        std::pop_heap(m_queue.begin(), m_queue.end(), laterDeadline);
        TimerEntry entry = std::move(m_queue.back());
        m_queue.pop_back();

        if (!entry.handle->active.load()) {
            continue;
        }

        lock.unlock();
        entry.callback();
        lock.lock();

        // Fixed delay: the next period counts from the end of this call.
        if (entry.repeat && entry.handle->active.load()) {
            entry.deadline = now() + entry.interval;
            pushLocked(std::move(entry));
        }
    }
}
} // namespace loom
