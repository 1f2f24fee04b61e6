#include "mg3audio/mg3audiomodule.h"

#include "framework/global/modularity/ioc.h"

#include "mg3audio/internal/linuxsystemaudiodeviceslistener.h"
#include "mg3audio/internal/mg3audioengine.h"

using namespace mg::mg3audio;

Mg3AudioModule::Mg3AudioModule() = default;

Mg3AudioModule::~Mg3AudioModule() = default;

std::string Mg3AudioModule::moduleName() const
{
    return "mg3audio";
}

void Mg3AudioModule::registerServices()
{
    m_audioEngine = std::make_shared<Mg3AudioEngine>();
    m_devicesListener = std::make_shared<LinuxSystemAudioDevicesListener>();

    auto ioc = loom::modularity::globalIoc();
    ioc->registerService<mg::audio::IAudioEngine>(moduleName(), m_audioEngine);
    ioc->registerService<ISystemAudioDevicesListener>(moduleName(), m_devicesListener);
}

void Mg3AudioModule::onInit(const loom::IApplication::RunMode&)
{
    m_audioEngine->init();
    m_devicesListener->startListening();
}

void Mg3AudioModule::onDeinit()
{
    // A device change must not reach an audio I/O that is going away.
    m_devicesListener->stopListening();
    m_audioEngine->deinit();
}
