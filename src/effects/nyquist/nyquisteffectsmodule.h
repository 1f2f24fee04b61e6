#pragma once

#include "framework/global/modularity/imodulesetup.h"

namespace mg::effects {
// Nyquist effects.
class NyquistEffectsModule : public loom::modularity::IModuleSetup
{
public:
    std::string moduleName() const override;
};
} // namespace mg::effects
