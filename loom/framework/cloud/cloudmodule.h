#pragma once

#include "framework/global/modularity/imodulesetup.h"

namespace loom::cloud {
// Cloud accounts.
class CloudModule : public loom::modularity::IModuleSetup
{
public:
    std::string moduleName() const override;
};
} // namespace loom::cloud
