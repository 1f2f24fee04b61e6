#include "audio/audiomodule.h"

#include "framework/global/modularity/ioc.h"

#include "audio/internal/audiothreadsecurer.h"

using namespace mg::audio;

AudioModule::AudioModule()
    : m_threadSecurer(std::make_shared<AudioThreadSecurer>())
{ }

std::string AudioModule::moduleName() const
{
    return "audio";
}

void AudioModule::registerServices()
{
    loom::modularity::globalIoc()->registerService<IAudioThreadSecurer>(moduleName(), m_threadSecurer);
}

void AudioModule::onInit(const loom::IApplication::RunMode&)
{
    // The audio callbacks of this system are checked against the main thread too.
    m_threadSecurer->rememberMainThread();
    m_threadSecurer->rememberAudioThread();
}
