#pragma once

#include "framework/global/modularity/imodulesetup.h"

namespace loom::audioplugins {
// Audio plug-in registration: one registration scenario per window.
class AudioPluginsModule : public modularity::IModuleSetup
{
public:
    std::string moduleName() const override;
    modularity::IContextSetup* createContextSetup(const modularity::ContextPtr& ctx) override;
};

class AudioPluginsContext : public modularity::IContextSetup
{
public:
    using modularity::IContextSetup::IContextSetup;
    void registerServices() override;
};
} // namespace loom::audioplugins
