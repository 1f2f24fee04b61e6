#pragma once

#include "framework/global/modularity/imodulesetup.h"

namespace mg::usageinfo {
// Usage information.
class UsageInfoModule : public loom::modularity::IModuleSetup
{
public:
    std::string moduleName() const override;
};
} // namespace mg::usageinfo
