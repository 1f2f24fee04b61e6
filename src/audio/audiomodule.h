#pragma once

#include <memory>

#include "framework/global/modularity/imodulesetup.h"

namespace mg::audio {
class AudioThreadSecurer;

// Engine-neutral audio: the thread securer, the meters and their timer.
class AudioModule : public loom::modularity::IModuleSetup
{
public:
    AudioModule();

    std::string moduleName() const override;
    void registerServices() override;
    void onInit(const loom::IApplication::RunMode& mode) override;

private:
    std::shared_ptr<AudioThreadSecurer> m_threadSecurer;
};
} // namespace mg::audio
