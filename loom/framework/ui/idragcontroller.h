#pragma once

#include <memory>

#include "brio/modularity/imoduleinterface.h"

#include "framework/ui/dragdata.h"

class QDropEvent;
class QMimeData;

namespace loom::ui {
// The drag the program started from QML in one window context. Main thread only.
class IDragController : public brio::modularity::IModuleContextInterface
{
    INTERFACE_ID(IDragController)

public:
    virtual ~IDragController() = default;

    virtual void setCurrentData(const std::shared_ptr<DragData>& data) = 0;
    virtual const std::shared_ptr<DragData>& currentData() const = 0;
    // The event's own data where the system delivers it, else the current drag's; never the caller's.
    virtual const QMimeData* mimeData(const QDropEvent* event) const = 0;
};
} // namespace loom::ui
