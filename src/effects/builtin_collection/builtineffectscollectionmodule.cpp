#include "effects/builtin_collection/builtineffectscollectionmodule.h"

using namespace mg::effects;

std::string BuiltinEffectsCollectionModule::moduleName() const
{
    return "effects_builtin_collection";
}
