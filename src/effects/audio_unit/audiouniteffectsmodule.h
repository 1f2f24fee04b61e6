#pragma once

#include "framework/global/modularity/imodulesetup.h"

namespace mg::effects {
// Audio Unit effects, which this platform does not have.
class AudioUnitEffectsModule : public loom::modularity::IModuleSetup
{
public:
    std::string moduleName() const override;
};
} // namespace mg::effects
