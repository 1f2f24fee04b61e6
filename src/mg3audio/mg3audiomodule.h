#pragma once

#include <memory>

#include "framework/global/modularity/imodulesetup.h"

namespace mg::mg3audio {
class Mg3AudioEngine;
class LinuxSystemAudioDevicesListener;

// The audio engine bridge: creates the audio engine and the device listener, brings the engine's audio
// I/O up at initialisation and, after device listening has stopped, takes it down.
class Mg3AudioModule : public loom::modularity::IModuleSetup
{
public:
    Mg3AudioModule();
    ~Mg3AudioModule() override;

    std::string moduleName() const override;
    void registerServices() override;
    void onInit(const loom::IApplication::RunMode& mode) override;
    void onDeinit() override;

private:
    std::shared_ptr<Mg3AudioEngine> m_audioEngine;
    std::shared_ptr<LinuxSystemAudioDevicesListener> m_devicesListener;
};
} // namespace mg::mg3audio
