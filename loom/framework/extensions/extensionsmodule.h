#pragma once

#include "framework/global/modularity/imodulesetup.h"

namespace loom::extensions {
// Script extensions.
class ExtensionsModule : public loom::modularity::IModuleSetup
{
public:
    std::string moduleName() const override;
};
} // namespace loom::extensions
