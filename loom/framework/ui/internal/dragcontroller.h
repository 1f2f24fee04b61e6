#pragma once

#include "brio/modularity/inject.h"

#include "framework/ui/idragcontroller.h"
#include "framework/ui/iuiconfiguration.h"

namespace loom::ui {
class DragController : public IDragController
{
public:
    void setCurrentData(const std::shared_ptr<DragData>& data) override;
    const std::shared_ptr<DragData>& currentData() const override;
    const QMimeData* mimeData(const QDropEvent* event) const override;

private:
    brio::modularity::GlobalInject<IUiConfiguration> m_uiConfiguration;
    std::shared_ptr<DragData> m_current;
};
} // namespace loom::ui
