#include "effects/effects_extensions/extensioneffectsmodule.h"

using namespace mg::effects::extensions;

std::string ExtensionEffectsModule::moduleName() const
{
    return "effects_extensions";
}
