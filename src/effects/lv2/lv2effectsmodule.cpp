#include "effects/lv2/lv2effectsmodule.h"

using namespace mg::effects;

std::string Lv2EffectsModule::moduleName() const
{
    return "effects_lv2";
}
