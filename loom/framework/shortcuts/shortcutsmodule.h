#pragma once

#include "framework/global/modularity/imodulesetup.h"

namespace loom::shortcuts {
// Keyboard shortcuts.
class ShortcutsModule : public loom::modularity::IModuleSetup
{
public:
    std::string moduleName() const override;
};
} // namespace loom::shortcuts
