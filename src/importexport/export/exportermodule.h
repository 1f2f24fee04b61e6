#pragma once

#include "framework/global/modularity/imodulesetup.h"

namespace mg::importexport {
// Export.
class ExporterModule : public loom::modularity::IModuleSetup
{
public:
    std::string moduleName() const override;
};
} // namespace mg::importexport
