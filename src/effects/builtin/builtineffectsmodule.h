#pragma once

#include "framework/global/modularity/imodulesetup.h"

namespace mg::effects {
// Built-in effects.
class BuiltinEffectsModule : public loom::modularity::IModuleSetup
{
public:
    std::string moduleName() const override;
};
} // namespace mg::effects
