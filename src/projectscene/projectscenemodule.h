#pragma once

#include "framework/global/modularity/imodulesetup.h"

namespace mg::projectscene {
// The project page.
class ProjectSceneModule : public loom::modularity::IModuleSetup
{
public:
    std::string moduleName() const override;
};
} // namespace mg::projectscene
