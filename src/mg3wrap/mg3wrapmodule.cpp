#include "mg3wrap/mg3wrapmodule.h"

using namespace mg::mg3;

std::string Mg3WrapModule::moduleName() const
{
    return "mg3wrap";
}
