#include "audio/audiomodule.h"

using namespace mg::audio;

std::string AudioModule::moduleName() const
{
    return "audio";
}
