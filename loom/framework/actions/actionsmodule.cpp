#include "framework/actions/actionsmodule.h"

#include "brio/modularity/ioc.h"

#include "framework/actions/api/dispatcherapi.h"
#include "framework/actions/internal/actionsdispatcher.h"
#include "framework/global/api/iapiregister.h"

using namespace loom::actions;

static const std::string MODULE_NAME("actions");

std::string ActionsModule::moduleName() const
{
    return MODULE_NAME;
}

void ActionsModule::registerScriptApi()
{
    const auto apiRegister = brio::modularity::globalIoc()->resolve<loom::api::IApiRegister>(MODULE_NAME);
    if (!apiRegister) {
        return;
    }
    apiRegister->regApiCreator(MODULE_NAME, "LoomInternal.Dispatcher", new loom::api::ApiCreator<api::DispatcherApi>());
}

loom::modularity::IContextSetup* ActionsModule::createContextSetup(const modularity::ContextPtr& ctx)
{
    return new ActionsModuleContext(ctx);
}

void ActionsModuleContext::registerServices()
{
    brio::modularity::contextIoc(iocContext())
        ->registerService<IActionsDispatcher>(MODULE_NAME, std::make_shared<ActionsDispatcher>(iocContext()));
}
