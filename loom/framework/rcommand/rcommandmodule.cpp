#include "framework/rcommand/rcommandmodule.h"

using namespace loom::rcommand;

std::string RCommandModule::moduleName() const
{
    return "rcommand";
}
