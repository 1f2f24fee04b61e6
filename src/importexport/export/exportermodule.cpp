#include "importexport/export/exportermodule.h"

using namespace mg::importexport;

std::string ExporterModule::moduleName() const
{
    return "exporter";
}
