#pragma once

#include "framework/global/modularity/imodulesetup.h"

namespace mg::playback {
// Playback.
class PlaybackModule : public loom::modularity::IModuleSetup
{
public:
    std::string moduleName() const override;
};
} // namespace mg::playback
