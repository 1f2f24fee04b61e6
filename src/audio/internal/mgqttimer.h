#pragma once

#include <optional>

#include <QTimer>

#include "audio/itimer.h"

namespace mg {
// An ITimer over a QTimer of the creating thread.
class MgQtTimer : public ITimer
{
public:
    explicit MgQtTimer(std::optional<Qt::TimerType> type = std::nullopt);

    void setCallback(Callback callback) override;
    void setInterval(const std::chrono::milliseconds& interval) override;
    void setSingleShot(bool singleShot) override;
    void start() override;
    void stop() override;

private:
    QTimer m_timer;
};
} // namespace mg
