#pragma once

#include <memory>

#include "framework/global/modularity/imodulesetup.h"

namespace mg::appshell {
class AppShellConfiguration;

// The application shell: its settings, the main window's QML and, per window, the start-up scenario.
class AppShellModule : public loom::modularity::IModuleSetup
{
public:
    std::string moduleName() const override;

    void registerResources() override;
    void registerServices() override;

    loom::modularity::IContextSetup* createContextSetup(const loom::modularity::ContextPtr& ctx) override;

private:
    std::shared_ptr<AppShellConfiguration> m_configuration;
};

class AppShellContext : public loom::modularity::IContextSetup
{
public:
    using loom::modularity::IContextSetup::IContextSetup;
    void registerServices() override;
};
} // namespace mg::appshell
