#pragma once

#include "framework/global/modularity/imodulesetup.h"

namespace mg::importexport {
// Import.
class ImporterModule : public loom::modularity::IModuleSetup
{
public:
    std::string moduleName() const override;
};
} // namespace mg::importexport
