// Exec to the first frame of a main window, each run a fresh process on a private X server: the window
// loaded through the framework's GUI application (its modules, graphics API choice and per-window QML
// engine) beside Qt's `qml` tool showing the same file.
#include "benchtable.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include <QApplication>
#include <QProcess>
#include <QProcessEnvironment>
#include <QQmlEngine>
#include <QTemporaryDir>

#include "framework/global/cmdoptions.h"
#include "brio/modularity/ioc.h"

#include "framework/ui/guiapplication.h"
#include "framework/ui/iuiengine.h"
#include "framework/ui/uimodule.h"

#include "xserver.h"

namespace {
// The GUI application with the UI core only; its main window is the measured file.
class FirstFrameApp : public loom::ui::GuiApplication
{
public:
    using GuiApplication::GuiApplication;

protected:
    QString mainWindowQmlPath(const QString&) const override { return QStringLiteral(FIRST_FRAME_QML); }

    // The window's Qt.quit() ends the run, as it does in the qml tool.
    bool loadMainWindow(const brio::modularity::ContextPtr& ctx) override
    {
        if (const auto engine = brio::modularity::contextIoc(ctx)->resolve<loom::ui::IUiEngine>("bench")) {
            QObject::connect(engine->qmlEngine(), &QQmlEngine::quit, QCoreApplication::instance(),
                &QCoreApplication::quit, Qt::QueuedConnection);
        }
        return GuiApplication::loadMainWindow(ctx);
    }
    void doStartupScenario(const brio::modularity::ContextPtr&) override { }
};

int runGuiApplication(int argc, char** argv)
{
    QApplication qapp(argc, argv);
    auto app = std::make_shared<FirstFrameApp>(std::make_shared<loom::CmdOptions>());
    app->addModule(new loom::ui::UiModule());
    app->setup();
    app->setupNewContext();
    const int code = QCoreApplication::exec();
    app->finish();
    return code;
}

struct Run
{
    uitest::XServer x;
    QTemporaryDir home;
    QString self;
};

Run* s_run = nullptr;

void runProcess(benchmark::State& state, const QString& program, const QStringList& args)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("DISPLAY", s_run->x.display());
    env.insert("QT_QPA_PLATFORM", "xcb");
    env.insert("HOME", s_run->home.path());
    env.insert("XDG_CONFIG_HOME", s_run->home.path() + "/config");
    env.insert("XDG_DATA_HOME", s_run->home.path() + "/data");
    env.insert("XDG_CACHE_HOME", s_run->home.path() + "/cache");
    for (auto _ : state) {
        QProcess process;
        process.setProcessEnvironment(env);
        process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process.start(program, args);
        if (!process.waitForFinished(60000) || process.exitCode() != 0) {
            state.SkipWithError("the process did not show its first frame");
            process.kill();
            process.waitForFinished();
            return;
        }
    }
}

void GuiApplicationFirstFrame(benchmark::State& state)
{
    runProcess(state, s_run->self, { "--first-frame-child" });
}

void QmlToolFirstFrame(benchmark::State& state)
{
    runProcess(state, QStringLiteral(QML_TOOL), { QStringLiteral(FIRST_FRAME_QML) });
}

BENCHMARK(GuiApplicationFirstFrame)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5)->Repetitions(3);
BENCHMARK(QmlToolFirstFrame)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5)->Repetitions(3);

[[maybe_unused]] const bool compared = mgbench::Compare({ "ui: exec to the first frame of the main window, beside qml",
    "GuiApplicationFirstFrame", "QmlToolFirstFrame", 1.5 });
} // namespace

int main(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--first-frame-child") == 0) {
            return runGuiApplication(argc, argv);
        }
    }

    // The X server and the folders outlive every run; a Qt application is needed for QProcess only.
    QCoreApplication app(argc, argv);
    Run run;
    run.self = QCoreApplication::applicationFilePath();
    s_run = &run;
    if (!run.x.isRunning()) {
        return 1;
    }

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    s_run = nullptr;
    return 0;
}
