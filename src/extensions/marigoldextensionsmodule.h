#pragma once

#include "framework/global/modularity/imodulesetup.h"

namespace mg::extensions {
// The application's script extension API.
class MarigoldExtensionsModule : public loom::modularity::IModuleSetup
{
public:
    std::string moduleName() const override;
};
} // namespace mg::extensions
