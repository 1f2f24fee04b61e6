#pragma once

#include "framework/global/modularity/imodulesetup.h"

namespace mg::audio {
// Engine-neutral audio.
class AudioModule : public loom::modularity::IModuleSetup
{
public:
    std::string moduleName() const override;
};
} // namespace mg::audio
