#pragma once

#include "framework/global/modularity/imodulesetup.h"

namespace loom::uicomponents {
// The framework's UI components: the native types of the QML module Loom.UiComponents, which register
// themselves when QML first imports the module. The set-up only registers the dialog that selects several
// directories; it has no services of its own.
class UiComponentsModule : public loom::modularity::IModuleSetup
{
public:
    std::string moduleName() const override;
    void resolveServices() override;
};
} // namespace loom::uicomponents
