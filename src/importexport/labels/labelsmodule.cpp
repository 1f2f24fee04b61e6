#include "importexport/labels/labelsmodule.h"

using namespace mg::importexport;

std::string LabelsModule::moduleName() const
{
    return "labels";
}
