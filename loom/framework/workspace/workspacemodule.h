#pragma once

#include "framework/global/modularity/imodulesetup.h"

namespace loom::workspace {
// Workspaces.
class WorkspaceModule : public loom::modularity::IModuleSetup
{
public:
    std::string moduleName() const override;
};
} // namespace loom::workspace
