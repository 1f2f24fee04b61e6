#include "framework/actions/actionsmodule.h"

#include "brio/modularity/ioc.h"

#include "framework/actions/internal/actionsdispatcher.h"

using namespace loom::actions;

std::string ActionsModule::moduleName() const
{
    return "actions";
}

loom::modularity::IContextSetup* ActionsModule::createContextSetup(const modularity::ContextPtr& ctx)
{
    return new ActionsContext(ctx);
}

void ActionsContext::registerServices()
{
    brio::modularity::contextIoc(iocContext())
        ->registerService<IActionsDispatcher>("actions", std::make_shared<ActionsDispatcher>());
}
