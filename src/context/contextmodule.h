#pragma once

#include "framework/global/modularity/imodulesetup.h"

namespace mg::context {
// The global context: the current project and playback state.
class ContextModule : public loom::modularity::IModuleSetup
{
public:
    std::string moduleName() const override;
};
} // namespace mg::context
