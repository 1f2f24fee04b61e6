#include "effects/nyquist/nyquisteffectsmodule.h"

using namespace mg::effects;

std::string NyquistEffectsModule::moduleName() const
{
    return "effects_nyquist";
}
