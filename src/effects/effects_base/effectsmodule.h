#pragma once

#include "framework/global/modularity/imodulesetup.h"

namespace mg::effects {
// Effects.
class EffectsModule : public loom::modularity::IModuleSetup
{
public:
    std::string moduleName() const override;
};
} // namespace mg::effects
