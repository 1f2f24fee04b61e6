#include "app/internal/guiapp.h"

#include <QCoreApplication>
#include <QDebug>
#include <QMetaObject>
#include <QUrl>
#include <QVariant>

#include "brio/async/async.h"
#include "brio/logger/log.h"
#include "brio/modularity/ioc.h"

#include "framework/actions/iactionsdispatcher.h"
#include "framework/ui/imainwindow.h"

#include "appshell/istartupscenario.h"
#include "appshell/view/splashscreen.h"

#include "app/cmdoptions.h"
#include "app/commandlineparser.h"

using namespace mg::app;
using brio::modularity::ContextPtr;
using loom::actions::ActionData;
using loom::actions::IActionsDispatcher;

GuiApp::GuiApp(const std::shared_ptr<loom::CmdOptions>& options)
    : loom::ui::GuiApplication(options)
{ }

GuiApp::~GuiApp() = default;

void GuiApp::doSetup(const std::shared_ptr<loom::CmdOptions>& options)
{
    loom::ui::GuiApplication::doSetup(options);

    if (qEnvironmentVariableIsSet("MG_ALLOW_MULTIPLE_PROCESSES")) {
        return;
    }

    if (m_singleInstanceListener.start(QCoreApplication::applicationName())) {
        m_singleInstanceListener.secondInstanceArgs().onReceive(this, [this](const QStringList& args) {
            // Handled on a later turn, after the delivery (and its acknowledgement) has returned.
            brio::async::Async::call(this, [this, args]() { onSecondInstanceArgs(args); });
        });
    }
}

void GuiApp::doFinish()
{
    // A splash screen still up (a quit before the first window came up) must go while widgets still can.
    m_splashScreen.reset();
    loom::ui::GuiApplication::doFinish();
}

void GuiApp::applyCommandLineOptions(const std::shared_ptr<loom::CmdOptions>& options)
{
    BaseApplication::applyCommandLineOptions(options);

    const auto marigoldOptions = std::dynamic_pointer_cast<MarigoldCmdOptions>(options);
    IF_ASSERT_FAILED(marigoldOptions)
    {
        return;
    }

    // Before any module's pre-initialisation, so every module starts from the factory settings.
    if (marigoldOptions->useFactorySettings.value_or(false)) {
        if (const auto& configuration = m_appshellConfiguration.get()) {
            configuration->revertToFactorySettings(false, true, true);
        } else {
            LOGE() << "the application shell configuration is not registered, factory settings not applied";
        }
    }
}

namespace {
// Parsed only, never processed: an unknown option in a handed-over list must not end this process.
std::shared_ptr<MarigoldCmdOptions> parseArguments(const loom::StringList& args)
{
    std::vector<std::string> utf8;
    utf8.reserve(args.size() + 1);
    utf8.push_back("dummy/path/to/app.exe");
    for (const loom::String& arg : args) {
        utf8.push_back(arg.toStdString());
    }

    std::vector<char*> argv;
    argv.reserve(utf8.size() + 1);
    for (std::string& s : utf8) {
        argv.push_back(s.data());
    }
    argv.push_back(nullptr);

    CommandLineParser parser;
    parser.init();
    parser.parse(static_cast<int>(utf8.size()), argv.data());
    return parser.options();
}
} // namespace

std::shared_ptr<loom::CmdOptions> GuiApp::makeContextOptions(const loom::StringList& args) const
{
    if (args.empty()) {
        return options();
    }
    return parseArguments(args);
}

void GuiApp::beforeContextSetup(const ContextPtr& ctx)
{
    showSplash(ctx);
}

void GuiApp::showSplash(const ContextPtr& ctx)
{
    if (m_splashScreen) {
        return;
    }
    m_splashScreen = std::make_unique<appshell::SplashScreen>(ctx);
    m_splashScreen->show();
}

QString GuiApp::mainWindowQmlPath(const QString& platform) const
{
    return QString(":/qt/qml/Marigold/AppShell/platform/%1/Main.qml").arg(platform);
}

void GuiApp::doStartupScenario(const ContextPtr& ctx)
{
    const auto startupScenario = brio::modularity::contextIoc(ctx)->resolve<appshell::IStartupScenario>("app");
    IF_ASSERT_FAILED(startupScenario)
    {
        return;
    }

    const auto options = std::dynamic_pointer_cast<MarigoldCmdOptions>(contextData(ctx).options);
    IF_ASSERT_FAILED(options)
    {
        return;
    }

    startupScenario->setSessionType(options->sessionType);
    if (options->startupProjectUrl) {
        startupScenario->setStartupProjectFile(appshell::ProjectFile {
            *options->startupProjectUrl, options->projectDisplayNameOverride.value_or(QString()) });
    }
    startupScenario->setStartupMediaFiles(options->importMediaFiles);
    startupScenario->setRemoveMediaAfterImport(options->removeMediaAfterImport);
    if (options->startupUrl) {
        startupScenario->setStartupUrl(*options->startupUrl);
    }

    startupScenario->runOnSplashScreen();

    std::weak_ptr<BaseApplication> weak = weak_from_this();
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [weak, startupScenario]() {
            const std::shared_ptr<BaseApplication> self = weak.lock();
            if (!self) {
                return;
            }
            auto* app = static_cast<GuiApp*>(self.get());
            if (app->m_splashScreen) {
                app->m_splashScreen->close();
                app->m_splashScreen.reset();
            }
            startupScenario->runAfterSplashScreen();
        },
        Qt::QueuedConnection);
}

void GuiApp::onSecondInstanceArgs(const QStringList& args)
{
    QString argsText;
    QDebug(&argsText).nospace() << QVariant(args);
    LOGI() << "second instance handed off args: " << argsText.toStdString();

    const std::vector<ContextPtr> ctxs = contexts();
    IF_ASSERT_FAILED(!ctxs.empty())
    {
        return;
    }
    const ContextPtr& ctx = ctxs.front();
    auto* ioc = brio::modularity::contextIoc(ctx);

    if (const auto mainWindow = ioc->resolve<loom::ui::IMainWindow>("app")) {
        mainWindow->requestShowOnFront();
    }

    // Always a parse of the list itself: an empty list means nothing to open, not this process's own
    // command line once more.
    const std::shared_ptr<MarigoldCmdOptions> options = parseArguments(loom::StringList::fromQStringList(args));

    const auto dispatcher = ioc->resolve<IActionsDispatcher>("app");
    if (!dispatcher) {
        return;
    }

    if (options->startupUrl) {
        dispatcher->dispatch("open-url", ActionData::make_arg(*options->startupUrl));
    }
    if (options->startupProjectUrl) {
        dispatcher->dispatch("file-open", ActionData::make_arg(*options->startupProjectUrl));
    }
    if (!options->importMediaFiles.empty()) {
        QStringList files;
        for (const std::string& file : options->importMediaFiles) {
            files << QString::fromStdString(file);
        }
        // Another process never gets this one to delete files: the media are imported and kept.
        if (options->removeMediaAfterImport) {
            LOGI() << "media handed over by another process are kept after import";
        }
        const bool removeMediaAfterImport = false;
        dispatcher->dispatch("project-import-startup-media", ActionData::make_arg(files, removeMediaAfterImport));
    }
}
