#pragma once

#include "framework/global/modularity/imodulesetup.h"

namespace mg::mg3cloud {
// Cloud projects.
class Mg3CloudModule : public loom::modularity::IModuleSetup
{
public:
    std::string moduleName() const override;
};
} // namespace mg::mg3cloud
