#include "effects/vst/vsteffectsmodule.h"

using namespace mg::effects;

std::string VstEffectsModule::moduleName() const
{
    return "effects_vst";
}
