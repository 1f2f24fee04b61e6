#include "automation/automationmodule.h"

using namespace mg::automation;

std::string AutomationModule::moduleName() const
{
    return "automation";
}
