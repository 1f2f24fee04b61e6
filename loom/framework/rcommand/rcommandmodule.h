#pragma once

#include "framework/global/modularity/imodulesetup.h"

namespace loom::rcommand {
// Remote commands: the process-wide register of every module's commands, and per window the
// dispatcher and the command states.
class RCommandModule : public loom::modularity::IModuleSetup
{
public:
    std::string moduleName() const override;
    void registerServices() override;
    modularity::IContextSetup* createContextSetup(const modularity::ContextPtr& ctx) override;
};

class RCommandContext : public modularity::IContextSetup
{
public:
    using modularity::IContextSetup::IContextSetup;
    void registerServices() override;
};
} // namespace loom::rcommand
