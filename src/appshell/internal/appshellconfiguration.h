#pragma once

#include "appshell/iappshellconfiguration.h"

namespace mg::appshell {
class AppShellConfiguration : public IAppShellConfiguration
{
public:
    void revertToFactorySettings(bool keepDefaultSettings, bool notifyAboutChanges, bool notifyOtherInstances) override;
    brio::async::Notification factorySettingsReverted() const override { return m_factorySettingsReverted; }

private:
    brio::async::Notification m_factorySettingsReverted;
};
} // namespace mg::appshell
