#pragma once

#include "framework/global/modularity/imodulesetup.h"

namespace mg::effects::extensions {
// Effects of script extensions.
class ExtensionEffectsModule : public loom::modularity::IModuleSetup
{
public:
    std::string moduleName() const override;
};
} // namespace mg::effects::extensions
