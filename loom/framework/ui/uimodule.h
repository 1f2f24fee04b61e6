#pragma once

#include "framework/global/modularity/imodulesetup.h"

namespace loom::ui {
// The UI core: per window, the QML engine and the main window.
class UiModule : public modularity::IModuleSetup
{
public:
    std::string moduleName() const override;
    modularity::IContextSetup* createContextSetup(const modularity::ContextPtr& ctx) override;
};

class UiContext : public modularity::IContextSetup
{
public:
    using modularity::IContextSetup::IContextSetup;
    void registerServices() override;
};
} // namespace loom::ui
