#include "projectscene/projectscenemodule.h"

using namespace mg::projectscene;

std::string ProjectSceneModule::moduleName() const
{
    return "projectscene";
}
