#pragma once

#include "brio/async/channel.h"
#include "brio/modularity/imoduleinterface.h"

namespace mg::appshell {
// The application shell's settings.
class IAppShellConfiguration : public brio::modularity::IModuleGlobalInterface
{
    INTERFACE_ID(IAppshellConfiguration)

public:
    virtual ~IAppShellConfiguration() = default;

    // Announces the revert first, so receivers still see the old values, then resets the settings store.
    virtual void revertToFactorySettings(
        bool keepDefaultSettings = false, bool notifyAboutChanges = true, bool notifyOtherInstances = true)
        = 0;
    virtual brio::async::Notification factorySettingsReverted() const = 0;
};
} // namespace mg::appshell
