#include "framework/update/updatemodule.h"

using namespace loom::update;

std::string UpdateModule::moduleName() const
{
    return "update";
}
