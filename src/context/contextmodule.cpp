#include "context/contextmodule.h"

#include "brio/modularity/ioc.h"

#include "context/internal/globalcontext.h"
#include "context/internal/shortcutcontextpriority.h"
#include "context/internal/uicontextresolver.h"

using namespace mg::context;

namespace {
const std::string MODULE_NAME = "context";
}

std::string ContextModule::moduleName() const
{
    return MODULE_NAME;
}

loom::modularity::IContextSetup* ContextModule::createContextSetup(const loom::modularity::ContextPtr& ctx)
{
    return new ContextModuleContext(ctx);
}

ContextModuleContext::ContextModuleContext(const loom::modularity::ContextPtr& ctx)
    : loom::modularity::IContextSetup(ctx)
{ }

ContextModuleContext::~ContextModuleContext() = default;

void ContextModuleContext::registerServices()
{
    m_globalContext = std::make_shared<GlobalContext>(iocContext());
    m_uiContextResolver = std::make_shared<UiContextResolver>(iocContext());

    brio::modularity::ModulesContextIoC* ioc = brio::modularity::contextIoc(iocContext());
    if (!ioc) {
        return;
    }
    ioc->registerService<IGlobalContext>(MODULE_NAME, m_globalContext);
    ioc->registerService<loom::ui::IUiContextResolver>(MODULE_NAME, m_uiContextResolver);
    ioc->registerService<loom::shortcuts::IShortcutContextPriority>(
        MODULE_NAME, std::make_shared<ShortcutContextPriority>());
}

void ContextModuleContext::onInit(const loom::IApplication::RunMode& mode)
{
    if (mode == loom::IApplication::RunMode::Gui && m_uiContextResolver) {
        m_uiContextResolver->init();
    }
}

void ContextModuleContext::onDeinit()
{
    if (!m_globalContext) {
        return;
    }
    if (const auto project = m_globalContext->currentProject()) {
        project->close();
    }
    m_globalContext->setCurrentProject(nullptr);
}
