#pragma once

#include "framework/global/modularity/imodulesetup.h"

namespace mg::effects {
// The collection of built-in effect views.
class BuiltinEffectsCollectionModule : public loom::modularity::IModuleSetup
{
public:
    std::string moduleName() const override;
};
} // namespace mg::effects
