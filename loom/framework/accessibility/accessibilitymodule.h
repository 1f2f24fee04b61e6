#pragma once

#include <memory>

#include "framework/global/modularity/imodulesetup.h"

namespace loom::accessibility {
class AccessibilityController;

// Accessibility: the interface register and the application's accessible root for the process, the
// interface factory Qt asks for every object, one controller per window, and the script API
// "LoomInternal.Accessibility" (held back from extensions).
class AccessibilityModule : public loom::modularity::IModuleSetup
{
public:
    std::string moduleName() const override;

    void registerServices() override;
    void resolveServices() override;
    void registerScriptApi() override;
    void onInit(const IApplication::RunMode& mode) override;

    modularity::IContextSetup* createContextSetup(const modularity::ContextPtr& ctx) override;
};

// One window's controller: made with the context, enabled at its initialisation.
class AccessibilityContext : public loom::modularity::IContextSetup
{
public:
    using IContextSetup::IContextSetup;

    void registerServices() override;
    void onInit(const IApplication::RunMode& mode) override;
    void onDeinit() override;

    const std::shared_ptr<AccessibilityController>& controller() const { return m_controller; }

private:
    std::shared_ptr<AccessibilityController> m_controller;
};
} // namespace loom::accessibility
