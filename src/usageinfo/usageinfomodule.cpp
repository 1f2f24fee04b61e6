#include "usageinfo/usageinfomodule.h"

using namespace mg::usageinfo;

std::string UsageInfoModule::moduleName() const
{
    return "usageinfo";
}
