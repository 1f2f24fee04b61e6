#include "framework/global/timer.h"

namespace loom {
Timer::Timer(int64_t intervalUs)
    : m_interval(intervalUs)
    , m_timeout(std::make_shared<brio::async::Notification>())
{ }

Timer::~Timer()
{
    stop();
}

void Timer::start()
{
    if (m_handle) {
        return;
    }
    // The entry keeps the channel alive: a firing that began before the timer was destroyed still
    // has somewhere to send.
    std::shared_ptr<brio::async::Notification> timeout = m_timeout;
    m_handle = TimerScheduler::instance().addTimer(
        m_interval * 1000, [timeout]() { timeout->send(); }, true);
}

void Timer::stop()
{
    if (!m_handle) {
        return;
    }
    TimerScheduler::instance().cancelTimer(m_handle);
    m_handle.reset();
}

void Timer::onTimeout(const brio::async::Asyncable* receiver, std::function<void()> callback)
{
    m_timeout->onReceive(receiver, std::move(callback));
}
} // namespace loom
