#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "brio/async/asyncable.h"
#include "brio/async/channel.h"

#include "framework/global/timerscheduler.h"

namespace loom {
// A periodic timer that needs no event loop: it fires on the scheduler's worker thread and announces
// each expiry on its timeout channel, so that receivers run on their own threads. start and stop are
// called from one thread at a time.
class Timer
{
public:
    explicit Timer(int64_t intervalUs);
    ~Timer();

    Timer(const Timer&) = delete;
    Timer& operator=(const Timer&) = delete;

    void start();
    void stop();

    // The callback runs on the thread that subscribes, as long as the receiver lives.
    void onTimeout(const brio::async::Asyncable* receiver, std::function<void()> callback);

private:
    int64_t m_interval = 0;
    std::shared_ptr<brio::async::Notification> m_timeout;
    TimerScheduler::TimerHandlePtr m_handle;
};
} // namespace loom
