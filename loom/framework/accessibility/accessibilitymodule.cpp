#include "framework/accessibility/accessibilitymodule.h"

using namespace loom::accessibility;

std::string AccessibilityModule::moduleName() const
{
    return "accessibility";
}
