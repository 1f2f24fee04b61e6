#pragma once

#include "brio/async/asyncable.h"
#include "brio/modularity/inject.h"

#include "framework/global/configreader.h"
#include "framework/global/iglobalconfiguration.h"
#include "framework/shortcuts/ishortcutsconfiguration.h"

namespace loom::shortcuts {
class ShortcutsConfiguration : public IShortcutsConfiguration, public brio::async::Asyncable
{
public:
    void init();

    QString currentKeyboardLayout() const override;
    void setCurrentKeyboardLayout(const QString& layout) override;

    io::path_t shortcutsUserAppDataPath() const override;
    io::path_t shortcutsAppDataPath() const override;

private:
    brio::modularity::GlobalInject<IGlobalConfiguration> m_globalConfiguration;
    Config m_config;
};
} // namespace loom::shortcuts
