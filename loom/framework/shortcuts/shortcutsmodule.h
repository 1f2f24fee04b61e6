#pragma once

#include <memory>

#include "framework/global/modularity/imodulesetup.h"

namespace loom::shortcuts {
class ShortcutsConfiguration;
class ShortcutsController;
class ShortcutsRegister;

// Keyboard shortcuts: the configuration for the process, a register and a controller per window, and
// the script API "LoomInternal.Shortcuts".
class ShortcutsModule : public loom::modularity::IModuleSetup
{
public:
    std::string moduleName() const override;
    void registerServices() override;
    void registerUiTypes() override;
    void registerScriptApi() override;
    void onInit(const IApplication::RunMode& mode) override;
    loom::modularity::IContextSetup* createContextSetup(const loom::modularity::ContextPtr& ctx) override;

private:
    std::shared_ptr<ShortcutsConfiguration> m_configuration;
};

class ShortcutsContext : public loom::modularity::IContextSetup
{
public:
    using loom::modularity::IContextSetup::IContextSetup;

    void registerServices() override;
    void onInit(const IApplication::RunMode& mode) override;
    // Every module's context has run onInit: their actions are registered, so the shortcuts load now.
    void onAllModulesInited(const IApplication::RunMode& mode) override;

private:
    std::shared_ptr<ShortcutsController> m_controller;
    std::shared_ptr<ShortcutsRegister> m_register;
};
} // namespace loom::shortcuts
