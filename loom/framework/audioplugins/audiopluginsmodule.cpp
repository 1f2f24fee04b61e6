#include "framework/audioplugins/audiopluginsmodule.h"

#include "brio/modularity/ioc.h"

#include "framework/audioplugins/internal/registeraudiopluginsscenario.h"

using namespace loom::audioplugins;

std::string AudioPluginsModule::moduleName() const
{
    return "audio_plugins";
}

loom::modularity::IContextSetup* AudioPluginsModule::createContextSetup(const modularity::ContextPtr& ctx)
{
    return new AudioPluginsContext(ctx);
}

void AudioPluginsContext::registerServices()
{
    brio::modularity::contextIoc(iocContext())
        ->registerService<IRegisterAudioPluginsScenario>(
            "audio_plugins", std::make_shared<RegisterAudioPluginsScenario>());
}
