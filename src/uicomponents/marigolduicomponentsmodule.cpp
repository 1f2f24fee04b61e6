#include "uicomponents/marigolduicomponentsmodule.h"

using namespace mg::uicomponents;

std::string UiComponentsModule::moduleName() const
{
    return "marigold_uicomponents";
}
