#pragma once

#include <QObject>

#include "framework/global/iapplicationeventcontroller.h"

namespace loom {
class ApplicationEventController : public QObject, public IApplicationEventController
{
    Q_OBJECT

public:
    ApplicationEventController();
    ~ApplicationEventController() override;

    brio::async::Channel<QObject*, QEvent*> eventReceived() const override;

    void setPendingEventTypes(const std::vector<QEvent::Type>& types) override;
    std::vector<std::unique_ptr<QEvent>> takePendingEvents() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::vector<QEvent::Type> m_pendingEventTypes;
    std::vector<std::unique_ptr<QEvent>> m_pendingEvents;
    brio::async::Channel<QObject*, QEvent*> m_eventReceived;
};
} // namespace loom
