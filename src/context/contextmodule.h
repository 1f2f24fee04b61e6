#pragma once

#include <memory>

#include "framework/global/modularity/imodulesetup.h"

namespace mg::context {
class GlobalContext;
class UiContextResolver;

// Everything of this module exists once per window; nothing is registered process-wide.
class ContextModule : public loom::modularity::IModuleSetup
{
public:
    std::string moduleName() const override;
    loom::modularity::IContextSetup* createContextSetup(const loom::modularity::ContextPtr& ctx) override;
};

// One window's global context, UI context resolver and shortcut context priority.
class ContextModuleContext : public loom::modularity::IContextSetup
{
public:
    explicit ContextModuleContext(const loom::modularity::ContextPtr& ctx);
    ~ContextModuleContext() override;

    void registerServices() override;
    void onInit(const loom::IApplication::RunMode& mode) override;
    // Closes the window's project, so its receivers see it go before the window's services do.
    void onDeinit() override;

private:
    std::shared_ptr<GlobalContext> m_globalContext;
    std::shared_ptr<UiContextResolver> m_uiContextResolver;
};
} // namespace mg::context
