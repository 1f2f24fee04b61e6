#include "audio/internal/mgqttimer.h"

using namespace mg;

MgQtTimer::MgQtTimer(std::optional<Qt::TimerType> type)
{
    if (type) {
        m_timer.setTimerType(*type);
    }
}

void MgQtTimer::setCallback(Callback callback)
{
    QObject::connect(&m_timer, &QTimer::timeout, &m_timer, std::move(callback), Qt::DirectConnection);
}

void MgQtTimer::setInterval(const std::chrono::milliseconds& interval)
{
    m_timer.setInterval(interval);
}

void MgQtTimer::setSingleShot(bool singleShot)
{
    m_timer.setSingleShot(singleShot);
}

void MgQtTimer::start()
{
    m_timer.start();
}

void MgQtTimer::stop()
{
    m_timer.stop();
}
