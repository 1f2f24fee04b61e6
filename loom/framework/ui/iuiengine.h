#pragma once

#include "brio/modularity/imoduleinterface.h"

class QQmlEngine;

namespace loom::ui {
// One per window: the QML engine that runs the window's QML.
class IUiEngine : public brio::modularity::IModuleContextInterface
{
    INTERFACE_ID(IUiEngine)

public:
    virtual ~IUiEngine() = default;

    virtual QQmlEngine* qmlEngine() const = 0;
    // Stops the engine's scripts and lets the engine go; the window is gone by then.
    virtual void quit() = 0;
};
} // namespace loom::ui
