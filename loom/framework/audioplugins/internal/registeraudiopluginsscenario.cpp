#include "framework/audioplugins/internal/registeraudiopluginsscenario.h"

#include "brio/logger/log.h"

using namespace loom;
using namespace loom::audioplugins;

Ret RegisterAudioPluginsScenario::validatePlugin(const io::path_t& pluginPath, const io::path_t&)
{
    IF_ASSERT_FAILED(!pluginPath.empty())
    {
        return Ret(false);
    }

    // The metadata of a plug-in is read by the reader of its family (VST3, LV2, Nyquist); none of the
    // plug-in families of this build has one, so no file is accepted and no result file is written.
    Ret ret(static_cast<int>(Err::UnknownPluginType), "no plugin metadata reader accepts " + pluginPath.toStdString());
    LOGE() << ret.formatted();
    return ret;
}
