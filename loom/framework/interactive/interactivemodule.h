#pragma once

#include "framework/global/modularity/imodulesetup.h"

namespace loom::interactive {
// Dialogs, pages and message boxes opened by URI.
class InteractiveModule : public loom::modularity::IModuleSetup
{
public:
    std::string moduleName() const override;
};
} // namespace loom::interactive
