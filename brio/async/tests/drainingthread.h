#pragma once

#include <condition_variable>
#include <functional>
#include <latch>
#include <mutex>
#include <thread>
#include <vector>

#include "brio/async/threadqueuepool.h"

namespace brio::async::tests {
// A thread that runs the jobs handed to it and drains its own queues only when asked to.
class DrainingThread
{
public:
    DrainingThread()
        : m_thread([this] { loop(); })
    {
        run([] {});
    }
    ~DrainingThread()
    {
        {
            std::lock_guard lock(m_mutex);
            m_stop = true;
        }
        m_cv.notify_all();
        m_thread.join();
    }
    // Runs f on the thread and waits for it.
    void run(std::function<void()> f)
    {
        std::latch done(1);
        {
            std::lock_guard lock(m_mutex);
            m_jobs.push_back([&] {
                f();
                done.count_down();
            });
        }
        m_cv.notify_all();
        done.wait();
    }
    void drain()
    {
        run([] { brio::async::threadQueuePool().drainCurrent(); });
    }
    std::thread::id id() const { return m_thread.get_id(); }

private:
    void loop()
    {
        std::unique_lock lock(m_mutex);
        for (;;) {
            m_cv.wait(lock, [this] { return m_stop || !m_jobs.empty(); });
            if (m_jobs.empty()) {
                return;
            }
            auto job = std::move(m_jobs.front());
            m_jobs.erase(m_jobs.begin());
            lock.unlock();
            job();
            lock.lock();
        }
    }

    std::mutex m_mutex;
    std::condition_variable m_cv;
    std::vector<std::function<void()>> m_jobs;
    bool m_stop = false;
    std::thread m_thread;
};
} // namespace brio::async::tests
