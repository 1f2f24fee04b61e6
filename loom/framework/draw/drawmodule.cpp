#include "framework/draw/drawmodule.h"

using namespace loom::draw;

std::string DrawModule::moduleName() const
{
    return "draw";
}
