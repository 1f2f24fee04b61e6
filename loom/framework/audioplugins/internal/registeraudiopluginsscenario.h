#pragma once

#include "framework/audioplugins/iregisteraudiopluginsscenario.h"

namespace loom::audioplugins {
class RegisterAudioPluginsScenario : public IRegisterAudioPluginsScenario
{
public:
    Ret validatePlugin(const io::path_t& pluginPath, const io::path_t& outputPath) override;
};
} // namespace loom::audioplugins
