#pragma once

#include "brio/modularity/imoduleinterface.h"

#include "framework/global/io/path.h"
#include "framework/global/types/ret.h"

namespace loom::audioplugins {
enum class Err {
    UnknownPluginType = 351,
};

// One per window: reads audio plug-ins and records what was found.
class IRegisterAudioPluginsScenario : public brio::modularity::IModuleContextInterface
{
    INTERFACE_ID(IRegisterAudioPluginsScenario)

public:
    virtual ~IRegisterAudioPluginsScenario() = default;

    // Reads the plug-ins of one file and writes the records found to the output file.
    virtual Ret validatePlugin(const io::path_t& pluginPath, const io::path_t& outputPath) = 0;
};
} // namespace loom::audioplugins
