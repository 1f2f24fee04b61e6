#include "framework/rcommand/rcommandmodule.h"

#include "brio/modularity/ioc.h"

#include "framework/rcommand/internal/commanddispatcher.h"
#include "framework/rcommand/internal/commandsregister.h"
#include "framework/rcommand/internal/commandsstate.h"

using namespace loom::rcommand;

std::string RCommandModule::moduleName() const
{
    return "rcommand";
}

void RCommandModule::registerServices()
{
    brio::modularity::globalIoc()->registerService<ICommandsRegister>("rcommand", std::make_shared<CommandsRegister>());
}

loom::modularity::IContextSetup* RCommandModule::createContextSetup(const modularity::ContextPtr& ctx)
{
    return new RCommandContext(ctx);
}

void RCommandContext::registerServices()
{
    auto* ioc = brio::modularity::contextIoc(iocContext());
    ioc->registerService<ICommandDispatcher>("rcommand", std::make_shared<CommandDispatcher>());
    ioc->registerService<ICommandsState>("rcommand", std::make_shared<CommandsState>());
}
