#pragma once

#include <memory>
#include <vector>

#include <QEvent>

#include "brio/async/channel.h"
#include "brio/modularity/imoduleinterface.h"

class QObject;

namespace loom {
// Every event that reaches the application object, and copies of chosen types kept for whoever is ready
// for them later (files the desktop asks to open before the main window exists). Main thread only.
class IApplicationEventController : public brio::modularity::IModuleGlobalInterface
{
    INTERFACE_ID(IApplicationEventController)

public:
    virtual ~IApplicationEventController() = default;

    // The event is passed while it is being dispatched; a receiver must not keep it.
    virtual brio::async::Channel<QObject*, QEvent*> eventReceived() const = 0;

    virtual void setPendingEventTypes(const std::vector<QEvent::Type>& types) = 0;
    virtual std::vector<std::unique_ptr<QEvent>> takePendingEvents() = 0;
};
} // namespace loom
