#include "framework/network/networkmodule.h"

using namespace loom::network;

std::string NetworkModule::moduleName() const
{
    return "network";
}
