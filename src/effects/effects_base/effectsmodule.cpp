#include "effects/effects_base/effectsmodule.h"

using namespace mg::effects;

std::string EffectsModule::moduleName() const
{
    return "effects_base";
}
