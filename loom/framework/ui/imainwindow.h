#pragma once

#include "brio/modularity/imoduleinterface.h"

class QWindow;

namespace loom::ui {
// One per window context: its top-level window.
class IMainWindow : public brio::modularity::IModuleContextInterface
{
    INTERFACE_ID(IMainWindow)

public:
    virtual ~IMainWindow() = default;

    virtual QWindow* qWindow() const = 0;
    virtual void setWindow(QWindow* window) = 0;

    // Shows the window and asks the window system to bring it to the front.
    virtual void requestShowOnTop() = 0;
};
} // namespace loom::ui
