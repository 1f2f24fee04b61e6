#pragma once

#include "framework/global/modularity/imodulesetup.h"

namespace mg::automation {
// Automation.
class AutomationModule : public loom::modularity::IModuleSetup
{
public:
    std::string moduleName() const override;
};
} // namespace mg::automation
