#pragma once

#include "framework/global/modularity/imodulesetup.h"

namespace loom::rcommand {
// Remote commands.
class RCommandModule : public loom::modularity::IModuleSetup
{
public:
    std::string moduleName() const override;
};
} // namespace loom::rcommand
