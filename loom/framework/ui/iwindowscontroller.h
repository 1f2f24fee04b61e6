#pragma once

#include <QRect>
#include <QWindow>

#include "brio/modularity/imoduleinterface.h"

namespace loom::ui {
// The native ids of a window context's top-level windows, and the title-bar move area of its main
// window. On this platform it only records. Main thread only.
class IWindowsController : public brio::modularity::IModuleContextInterface
{
    INTERFACE_ID(IWindowsController)

public:
    virtual ~IWindowsController() = default;

    virtual void regWindow(WId winId) = 0;
    virtual void unregWindow(WId winId) = 0;

    virtual QRect windowTitleBarMoveArea() const = 0;
    virtual void setWindowTitleBarMoveArea(const QRect& area) = 0;
};
} // namespace loom::ui
