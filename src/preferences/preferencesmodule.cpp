#include "preferences/preferencesmodule.h"

using namespace mg::preferences;

std::string PreferencesModule::moduleName() const
{
    return "preferences";
}
