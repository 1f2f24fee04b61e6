#pragma once

#include "framework/global/modularity/imodulesetup.h"

namespace loom::interactive {
// Dialogs, pages and message boxes opened by URI: the process-wide URI register and platform
// interactive, the framework's dialog URIs, and one interactive service per window.
class InteractiveModule : public loom::modularity::IModuleSetup
{
public:
    std::string moduleName() const override;
    void registerServices() override;
    void resolveServices() override;
    void registerScriptApi() override;
    loom::modularity::IContextSetup* createContextSetup(const loom::modularity::ContextPtr& ctx) override;
};

// Per window: one Interactive, reachable as IInteractive and as IInteractiveProvider.
class InteractiveContext : public loom::modularity::IContextSetup
{
public:
    explicit InteractiveContext(const loom::modularity::ContextPtr& ctx);
    void registerServices() override;
};
} // namespace loom::interactive
