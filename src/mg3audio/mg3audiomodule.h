#pragma once

#include "framework/global/modularity/imodulesetup.h"

namespace mg::mg3audio {
// The audio engine bridge.
class Mg3AudioModule : public loom::modularity::IModuleSetup
{
public:
    std::string moduleName() const override;
};
} // namespace mg::mg3audio
