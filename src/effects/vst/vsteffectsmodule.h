#pragma once

#include "framework/global/modularity/imodulesetup.h"

namespace mg::effects {
// VST3 effects.
class VstEffectsModule : public loom::modularity::IModuleSetup
{
public:
    std::string moduleName() const override;
};
} // namespace mg::effects
