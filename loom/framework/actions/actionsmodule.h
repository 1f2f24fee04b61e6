#pragma once

#include "framework/global/modularity/imodulesetup.h"

namespace loom::actions {
// Actions: one dispatcher per window, and the script API "LoomInternal.Dispatcher".
class ActionsModule : public modularity::IModuleSetup
{
public:
    std::string moduleName() const override;
    void registerScriptApi() override;
    modularity::IContextSetup* createContextSetup(const modularity::ContextPtr& ctx) override;
};

class ActionsModuleContext : public modularity::IContextSetup
{
public:
    using modularity::IContextSetup::IContextSetup;
    void registerServices() override;
};
using ActionsContext = ActionsModuleContext;
} // namespace loom::actions
