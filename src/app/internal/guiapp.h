#pragma once

#include <memory>

#include <QStringList>

#include "brio/async/asyncable.h"
#include "brio/modularity/inject.h"

#include "framework/ui/guiapplication.h"
#include "framework/multiwindows/singleinstance.h"

#include "appshell/iappshellconfiguration.h"

namespace mg::appshell {
class SplashScreen;
}

namespace mg::app {
// The GUI application: the window contexts, the splash screen, the start-up scenario of each window and
// the arguments that later starts of the program hand over.
class GuiApp : public loom::ui::GuiApplication, public brio::async::Asyncable
{
public:
    explicit GuiApp(const std::shared_ptr<loom::CmdOptions>& options);
    ~GuiApp() override;

    // The arguments of a later start, without its program path.
    void onSecondInstanceArgs(const QStringList& args);

protected:
    void doSetup(const std::shared_ptr<loom::CmdOptions>& options) override;
    void doFinish() override;
    void applyCommandLineOptions(const std::shared_ptr<loom::CmdOptions>& options) override;
    std::shared_ptr<loom::CmdOptions> makeContextOptions(const loom::StringList& args) const override;
    void beforeContextSetup(const brio::modularity::ContextPtr& ctx) override;
    QString mainWindowQmlPath(const QString& platform) const override;
    void doStartupScenario(const brio::modularity::ContextPtr& ctx) override;

    void showSplash(const brio::modularity::ContextPtr& ctx);

private:
    brio::modularity::GlobalInject<appshell::IAppShellConfiguration> m_appshellConfiguration;
    std::unique_ptr<appshell::SplashScreen> m_splashScreen;
    // Declared last: it stops listening before anything it hands arguments to is gone.
    loom::mi::SingleInstanceListener m_singleInstanceListener;
};
} // namespace mg::app
