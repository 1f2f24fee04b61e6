#include "mg3cloud/mg3cloudmodule.h"

using namespace mg::mg3cloud;

std::string Mg3CloudModule::moduleName() const
{
    return "mg3cloud";
}
