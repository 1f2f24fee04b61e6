#include "effects/audio_unit/audiouniteffectsmodule.h"

using namespace mg::effects;

std::string AudioUnitEffectsModule::moduleName() const
{
    return "effects_audio_unit_stub";
}
