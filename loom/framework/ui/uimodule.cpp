#include "framework/ui/uimodule.h"

#include "brio/modularity/ioc.h"

#include "framework/ui/internal/mainwindow.h"
#include "framework/ui/internal/uiengine.h"

using namespace loom::ui;

std::string UiModule::moduleName() const
{
    return "ui";
}

loom::modularity::IContextSetup* UiModule::createContextSetup(const modularity::ContextPtr& ctx)
{
    return new UiContext(ctx);
}

void UiContext::registerServices()
{
    auto* ioc = brio::modularity::contextIoc(iocContext());
    ioc->registerService<IUiEngine>("ui", std::make_shared<UiEngine>(iocContext()));
    ioc->registerService<IMainWindow>("ui", std::make_shared<MainWindow>());
}
