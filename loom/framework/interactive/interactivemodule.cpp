#include "framework/interactive/interactivemodule.h"

using namespace loom::interactive;

std::string InteractiveModule::moduleName() const
{
    return "interactive";
}
