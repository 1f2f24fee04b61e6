#pragma once

#include "brio/async/channel.h"
#include "brio/modularity/imoduleinterface.h"

class QScreen;
class QWindow;

namespace loom::ui {
class MainWindowBridge;

// One per window context: its main window, reached through the bridge that the window's QML holds.
// Until the bridge has its window every operation answers null or false, or does nothing. Main thread.
class IMainWindow : public brio::modularity::IModuleContextInterface
{
    INTERFACE_ID(IMainWindow)

public:
    virtual ~IMainWindow() = default;

    virtual void init(MainWindowBridge* bridge) = 0;
    virtual void deinit() = 0;

    virtual QWindow* qWindow() const = 0;

    virtual void requestShowOnBack() = 0;
    // Shows the window, asks for its activation and raises it once it is active.
    virtual void requestShowOnFront() = 0;

    virtual bool isFullScreen() const = 0;
    virtual brio::async::Notification isFullScreenChanged() const = 0;
    virtual void toggleFullScreen() = 0;

    virtual QScreen* screen() const = 0;
};
} // namespace loom::ui
