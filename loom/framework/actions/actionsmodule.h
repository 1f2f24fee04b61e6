#pragma once

#include "framework/global/modularity/imodulesetup.h"

namespace loom::actions {
// Actions: one dispatcher per window.
class ActionsModule : public modularity::IModuleSetup
{
public:
    std::string moduleName() const override;
    modularity::IContextSetup* createContextSetup(const modularity::ContextPtr& ctx) override;
};

class ActionsContext : public modularity::IContextSetup
{
public:
    using modularity::IContextSetup::IContextSetup;
    void registerServices() override;
};
} // namespace loom::actions
