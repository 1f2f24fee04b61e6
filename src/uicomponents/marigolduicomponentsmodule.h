#pragma once

#include "framework/global/modularity/imodulesetup.h"

namespace mg::uicomponents {
// The application's UI components.
class UiComponentsModule : public loom::modularity::IModuleSetup
{
public:
    std::string moduleName() const override;
};
} // namespace mg::uicomponents
