#include "record/recordmodule.h"

using namespace mg::record;

std::string RecordModule::moduleName() const
{
    return "record";
}
