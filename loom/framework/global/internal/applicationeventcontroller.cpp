#include "applicationeventcontroller.h"

#include <algorithm>
#include <thread>

#include <QCoreApplication>

#include "brio/logger/log.h"

#include "framework/global/runtime.h"

using namespace loom;

namespace {
brio::async::ChannelOptions eventChannelOptions()
{
    brio::async::ChannelOptions options;
    options.name = "loom::ApplicationEventController::m_eventReceived";
    options.maxThreads = 1;
    return options;
}
} // namespace

ApplicationEventController::ApplicationEventController()
    : QObject(nullptr)
    , m_eventReceived(eventChannelOptions())
{
    ASSERT_X(std::this_thread::get_id() == runtime::mainThreadId());

    if (QCoreApplication* app = QCoreApplication::instance()) {
        app->installEventFilter(this);
    }
}

ApplicationEventController::~ApplicationEventController()
{
    if (QCoreApplication* app = QCoreApplication::instance()) {
        app->removeEventFilter(this);
    }
}

brio::async::Channel<QObject*, QEvent*> ApplicationEventController::eventReceived() const
{
    return m_eventReceived;
}

void ApplicationEventController::setPendingEventTypes(const std::vector<QEvent::Type>& types)
{
    m_pendingEventTypes = types;
}

std::vector<std::unique_ptr<QEvent>> ApplicationEventController::takePendingEvents()
{
    ASSERT_X(std::this_thread::get_id() == runtime::mainThreadId());
    std::vector<std::unique_ptr<QEvent>> events;
    events.swap(m_pendingEvents);
    return events;
}

bool ApplicationEventController::eventFilter(QObject* watched, QEvent* event)
{
    if (std::find(m_pendingEventTypes.begin(), m_pendingEventTypes.end(), event->type()) != m_pendingEventTypes.end()) {
        m_pendingEvents.emplace_back(event->clone());
    }

    if (m_eventReceived.impl().receiversTotal() > 0) {
        brio::async::Channel<QObject*, QEvent*> channel = m_eventReceived;
        channel.send(watched, event);
    }

    return false;
}
