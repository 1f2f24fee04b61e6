#include "framework/cloud/cloudmodule.h"

using namespace loom::cloud;

std::string CloudModule::moduleName() const
{
    return "cloud";
}
