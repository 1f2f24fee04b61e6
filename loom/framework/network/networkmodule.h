#pragma once

#include "framework/global/modularity/imodulesetup.h"

namespace loom::network {
// Network access.
class NetworkModule : public loom::modularity::IModuleSetup
{
public:
    std::string moduleName() const override;
};
} // namespace loom::network
