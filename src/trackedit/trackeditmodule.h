#pragma once

#include "framework/global/modularity/imodulesetup.h"

namespace mg::trackedit {
// Track editing.
class TrackeditModule : public loom::modularity::IModuleSetup
{
public:
    std::string moduleName() const override;
};
} // namespace mg::trackedit
