#include "framework/uicomponents/uicomponentsmodule.h"

using namespace loom::uicomponents;

std::string UiComponentsModule::moduleName() const
{
    return "uicomponents";
}
