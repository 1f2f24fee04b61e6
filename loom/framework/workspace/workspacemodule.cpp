#include "framework/workspace/workspacemodule.h"

using namespace loom::workspace;

std::string WorkspaceModule::moduleName() const
{
    return "workspace";
}
