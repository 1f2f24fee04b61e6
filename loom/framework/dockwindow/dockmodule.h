#pragma once

#include "framework/global/modularity/imodulesetup.h"

namespace loom::dock {
// Docking windows.
class DockModule : public loom::modularity::IModuleSetup
{
public:
    std::string moduleName() const override;
};
} // namespace loom::dock
