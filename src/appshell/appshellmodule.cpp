#include "appshell/appshellmodule.h"

#include <QtCore/qglobal.h>

#include "brio/modularity/ioc.h"

#include "appshell/internal/appshellconfiguration.h"
#include "appshell/internal/startupscenario.h"

using namespace mg::appshell;

// Outside any namespace, as the resource initialiser requires.
static void initAppShellResources()
{
    Q_INIT_RESOURCE(appshell);
}

std::string AppShellModule::moduleName() const
{
    return "appshell";
}

void AppShellModule::registerResources()
{
    initAppShellResources();
}

void AppShellModule::registerServices()
{
    m_configuration = std::make_shared<AppShellConfiguration>();
    brio::modularity::globalIoc()->registerService<IAppShellConfiguration>(moduleName(), m_configuration);
}

loom::modularity::IContextSetup* AppShellModule::createContextSetup(const loom::modularity::ContextPtr& ctx)
{
    return new AppShellContext(ctx);
}

void AppShellContext::registerServices()
{
    brio::modularity::contextIoc(iocContext())
        ->registerService<IStartupScenario>("appshell", std::make_shared<StartupScenario>(iocContext()));
}
