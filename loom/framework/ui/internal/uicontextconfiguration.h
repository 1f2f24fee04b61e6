#pragma once

#include "brio/modularity/contextable.h"
#include "brio/modularity/inject.h"

#include "framework/ui/imainwindow.h"
#include "framework/ui/iuiconfiguration.h"
#include "framework/ui/iuicontextconfiguration.h"

class QScreen;

namespace loom::ui {
class UiContextConfiguration : public IUiContextConfiguration, public brio::modularity::Contextable
{
public:
    explicit UiContextConfiguration(const brio::modularity::ContextPtr& ctx);

    double devicePixelRatio() const override;
    double physicalDpi() const override;
    double logicalDpi() const override;

private:
    QScreen* screen() const;

    brio::modularity::GlobalInject<IUiConfiguration> m_uiConfiguration;
    brio::modularity::ContextInject<IMainWindow> m_mainWindow;
};
} // namespace loom::ui
