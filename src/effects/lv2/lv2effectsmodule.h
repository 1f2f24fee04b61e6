#pragma once

#include "framework/global/modularity/imodulesetup.h"

namespace mg::effects {
// LV2 effects.
class Lv2EffectsModule : public loom::modularity::IModuleSetup
{
public:
    std::string moduleName() const override;
};
} // namespace mg::effects
