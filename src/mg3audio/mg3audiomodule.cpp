#include "mg3audio/mg3audiomodule.h"

using namespace mg::mg3audio;

std::string Mg3AudioModule::moduleName() const
{
    return "mg3audio";
}
