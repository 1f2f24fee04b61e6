#include "framework/ui/internal/dragcontroller.h"

#include <QDropEvent>

using namespace loom::ui;

void DragController::setCurrentData(const std::shared_ptr<DragData>& data)
{
    m_current = data;
}

const std::shared_ptr<DragData>& DragController::currentData() const
{
    return m_current;
}

const QMimeData* DragController::mimeData(const QDropEvent* event) const
{
    if (event && event->mimeData()) {
        const auto& configuration = m_uiConfiguration();
        if (configuration && configuration->isSystemDragSupported()) {
            return event->mimeData();
        }
    }
    return m_current ? &m_current->mimeData : nullptr;
}
