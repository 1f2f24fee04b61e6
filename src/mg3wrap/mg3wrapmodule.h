#pragma once

#include "framework/global/modularity/imodulesetup.h"

namespace mg::mg3 {
// The engine bridge.
class Mg3WrapModule : public loom::modularity::IModuleSetup
{
public:
    std::string moduleName() const override;
};
} // namespace mg::mg3
