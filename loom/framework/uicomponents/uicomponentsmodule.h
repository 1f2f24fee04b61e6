#pragma once

#include "framework/global/modularity/imodulesetup.h"

namespace loom::uicomponents {
// The framework's UI components.
class UiComponentsModule : public loom::modularity::IModuleSetup
{
public:
    std::string moduleName() const override;
};
} // namespace loom::uicomponents
