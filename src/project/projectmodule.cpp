#include "project/projectmodule.h"

using namespace mg::project;

std::string ProjectModule::moduleName() const
{
    return "project";
}
