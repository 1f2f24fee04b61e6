#include "framework/dockwindow/dockmodule.h"

using namespace loom::dock;

std::string DockModule::moduleName() const
{
    return "dock";
}
