#include "context/contextmodule.h"

using namespace mg::context;

std::string ContextModule::moduleName() const
{
    return "context";
}
