#include "importexport/import/importermodule.h"

using namespace mg::importexport;

std::string ImporterModule::moduleName() const
{
    return "importer";
}
