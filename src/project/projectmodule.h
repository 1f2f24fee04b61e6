#pragma once

#include "framework/global/modularity/imodulesetup.h"

namespace mg::project {
// Projects.
class ProjectModule : public loom::modularity::IModuleSetup
{
public:
    std::string moduleName() const override;
};
} // namespace mg::project
