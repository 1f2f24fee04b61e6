#include "appshell/internal/appshellconfiguration.h"

#include "framework/global/settings.h"

using namespace mg::appshell;

void AppShellConfiguration::revertToFactorySettings(
    bool keepDefaultSettings, bool notifyAboutChanges, bool notifyOtherInstances)
{
    m_factorySettingsReverted.send();
    loom::settingsInstance()->reset(keepDefaultSettings, notifyAboutChanges, notifyOtherInstances);
}
