#pragma once

#include <QObject>
#include <QString>
#include <QVariant>

#include "brio/async/channel.h"
#include "brio/modularity/imoduleinterface.h"

class QWindow;

namespace loom {
class QmlLaunchData;

// The side of the interactive service that the window's QML provider talks to: it receives open,
// close and raise requests and reports back when an object has opened or closed. Main thread; the
// provider must handle an open request during the send.
class IInteractiveProvider : public brio::modularity::IModuleContextInterface
{
    INTERFACE_ID(IInteractiveProvider)

public:
    virtual ~IInteractiveProvider() = default;

    virtual QWindow* topWindow() const = 0;
    virtual QString objectId(const QVariant& object) const = 0;
    virtual void onOpen(const QVariant& type, const QVariant& objectId, QObject* window = nullptr) = 0;
    // A result map: "errcode" (0 for success) and optionally "value".
    virtual void onClose(const QString& objectId, const QVariant& result) = 0;

    virtual brio::async::Channel<QmlLaunchData*> openRequested() const = 0;
    virtual brio::async::Channel<QVariant> closeRequested() const = 0;
    virtual brio::async::Channel<QVariant> raiseRequested() const = 0;
};
} // namespace loom
