#pragma once

#include "global/modularity/imodulesetup.h"

namespace loom::mi {
// Windows and instances. The single-instance hand-off is used directly by the application entry.
class MultiWindowsModule : public modularity::IModuleSetup
{
public:
    std::string moduleName() const override { return "multiwindows"; }
};
} // namespace loom::mi
