#include "effects/builtin/builtineffectsmodule.h"

using namespace mg::effects;

std::string BuiltinEffectsModule::moduleName() const
{
    return "effects_builtin";
}
