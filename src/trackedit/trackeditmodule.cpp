#include "trackedit/trackeditmodule.h"

using namespace mg::trackedit;

std::string TrackeditModule::moduleName() const
{
    return "trackedit";
}
