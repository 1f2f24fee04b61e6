// The live shortcuts of a window over the default table: key presses reaching a no-op handler beside the
// same presses on a window with one bare Qt Quick Shortcut, and a reload until every live shortcut exists
// beside creating as many bare Shortcut objects from one component.

#include <benchmark/benchmark.h>

#include <QFile>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QRegularExpression>
#include <QTest>

#include "brio/logger/logger.h"
#include "brio/modularity/ioc.h"

#include "benchtable.h"
#include "framework/actions/actionable.h"
#include "framework/actions/internal/actionsdispatcher.h"
#include "framework/global/io/internal/filesystem.h"
#include "framework/global/modularity/qmlioccontext.h"
#include "framework/rcommand/internal/commandsregister.h"
#include "framework/rcommand/internal/commandsstate.h"
#include "framework/shortcuts/internal/shortcutscontroller.h"
#include "framework/shortcuts/internal/shortcutsregister.h"
#include "framework/shortcuts/view/shortcutsinstancemodel.h"
#include "framework/ui/internal/uiactionsregister.h"

void qml_register_types_Loom_Ui();
void qml_register_types_Loom_Shortcuts();

using namespace loom;
using namespace loom::shortcuts;

namespace {
constexpr int PRESSES = 10000;

[[maybe_unused]] const bool compared
    = mgbench::Compare("shortcuts: 10,000 presses of Space and Ctrl+S through the live shortcuts", "LivePresses",
          "BareShortcutPresses", 1.5)
    && mgbench::Compare("shortcuts: reload of the default table until every live shortcut exists", "LiveReload",
        "BareShortcutsCreated", 2.0);

// The program ranks contexts with a service of its own; without one every press logs a warning.
class Priority : public IShortcutContextPriority
{
public:
    bool ranksBelow(const std::string&, const std::string&) const override { return false; }
};

class Resolver : public ui::IUiContextResolver
{
public:
    ui::UiContext currentUiContext() const override { return ui::UiCtxAny; }
    brio::async::Notification currentUiContextChanged() const override { return m_changed; }

private:
    brio::async::Notification m_changed;
};

// Every action of the default table, enabled, in the context "any".
class Actions : public ui::IUiActionsModule
{
public:
    Actions()
    {
        QFile file(":/configs/data/shortcuts.xml");
        file.open(QIODevice::ReadOnly);
        const QString text = QString::fromUtf8(file.readAll());
        static const QRegularExpression key("<key>([^<]*)</key>");
        for (auto it = key.globalMatch(text); it.hasNext();) {
            m_list.emplace_back(it.next().captured(1).toStdString(), ui::UiCtxAny, "any");
        }
    }
    const ui::UiActionList& actionsList() const override { return m_list; }
    bool actionEnabled(const ui::UiAction&) const override { return true; }
    brio::async::Channel<ui::ActionCodeList> actionEnabledChanged() const override { return m_changed; }
    bool actionChecked(const ui::UiAction&) const override { return false; }
    brio::async::Channel<ui::ActionCodeList> actionCheckedChanged() const override { return m_changed; }

private:
    ui::UiActionList m_list;
    brio::async::Channel<ui::ActionCodeList> m_changed;
};

class Configuration : public IShortcutsConfiguration
{
public:
    QString currentKeyboardLayout() const override { return "US-QWERTY"; }
    void setCurrentKeyboardLayout(const QString&) override { }
    // No user file: the default table alone.
    io::path_t shortcutsUserAppDataPath() const override { return "/nonexistent/shortcuts.xml"; }
    io::path_t shortcutsAppDataPath() const override { return ":/configs/data/shortcuts.xml"; }
};

QQuickWindow* showWindow(QQmlEngine& engine, const QByteArray& qml, std::unique_ptr<QObject>& holder)
{
    QQmlComponent component(&engine);
    component.setData(qml, QUrl("qrc:/bench/Window.qml"));
    holder.reset(component.create());
    auto* window = qobject_cast<QQuickWindow*>(holder.get());
    if (!window) {
        qFatal("%s", qPrintable(component.errorString()));
    }
    window->requestActivate();
    if (!QTest::qWaitForWindowActive(window)) {
        qFatal("the window did not become active");
    }
    return window;
}

struct Setup
{
    Setup()
    {
        brio::logger::loggerInstance()->clearDests();
        qml_register_types_Loom_Ui();
        qml_register_types_Loom_Shortcuts();
        auto* global = brio::modularity::globalIoc();
        global->registerService<io::IFileSystem>("bench", std::make_shared<io::FileSystem>());
        global->registerService<IShortcutsConfiguration>("bench", std::make_shared<Configuration>());
        global->registerService<rcommand::ICommandsRegister>("bench", std::make_shared<rcommand::CommandsRegister>());
        ctx->id = 1311;
        auto* ioc = brio::modularity::contextIoc(ctx);
        ioc->registerService<ui::IUiContextResolver>("bench", std::make_shared<Resolver>());
        ioc->registerService<rcommand::ICommandsState>("bench", std::make_shared<rcommand::CommandsState>());
        auto actions = std::make_shared<ui::UiActionsRegister>(ctx);
        actions->reg(std::make_shared<Actions>());
        actions->init();
        ioc->registerService<ui::IUiActionsRegister>("bench", actions);
        dispatcher = std::make_shared<actions::ActionsDispatcher>(ctx);
        ioc->registerService<actions::IActionsDispatcher>("bench", dispatcher);
        reg = std::make_shared<ShortcutsRegister>(ctx);
        ioc->registerService<IShortcutsRegister>("bench", reg);
        ioc->registerService<IShortcutsController>("bench", std::make_shared<ShortcutsController>(ctx));
        ioc->registerService<IShortcutContextPriority>("bench", std::make_shared<Priority>());
        reg->init();
        for (const char* code :
            { "file-save", "action://trigger", "action://playback/toggle-play-stop", "action://record/stop" }) {
            dispatcher->reg(&client, code, [this]() { ++handled; });
        }

        engine.addImportPath("qrc:/qt/qml");
        auto* marker = new QmlIoCContext(&engine);
        marker->ctx = ctx;
        engine.rootContext()->setContextProperty("ioc_context", QVariant::fromValue(marker));
        live = showWindow(engine,
            "import QtQuick\nimport Loom.Shortcuts\n"
            "Window { width: 100; height: 100; visible: true; property alias live: live; Shortcuts { id: live } }",
            liveHolder);
        bare = showWindow(engine,
            "import QtQuick\n"
            "Window { width: 100; height: 100; visible: true; property int fired: 0\n"
            "    Shortcut { sequence: \"Space\"; context: Qt.WindowShortcut; onActivated: fired++ } }",
            bareHolder);
    }

    brio::modularity::ContextPtr ctx = std::make_shared<brio::modularity::Context>();
    std::shared_ptr<actions::ActionsDispatcher> dispatcher;
    std::shared_ptr<ShortcutsRegister> reg;
    actions::Actionable client;
    int handled = 0;
    QQmlEngine engine;
    std::unique_ptr<QObject> liveHolder;
    std::unique_ptr<QObject> bareHolder;
    QQuickWindow* live = nullptr;
    QQuickWindow* bare = nullptr;
};

// Made on first use, gone before the application.
std::unique_ptr<Setup> s_setup;

Setup& setup()
{
    if (!s_setup) {
        s_setup = std::make_unique<Setup>();
    }
    return *s_setup;
}

void pressAll(QQuickWindow* window)
{
    for (int i = 0; i < PRESSES / 2; ++i) {
        QTest::keyClick(window, Qt::Key_Space);
        QTest::keyClick(window, Qt::Key_S, Qt::ControlModifier);
    }
}

void LivePresses(benchmark::State& state)
{
    Setup& s = setup();
    s.live->requestActivate();
    if (!QTest::qWaitForWindowActive(s.live)) {
        state.SkipWithError("the window did not become active");
    }
    s.handled = 0;
    for (auto _ : state) {
        pressAll(s.live);
    }
    if (s.handled != PRESSES * static_cast<int>(state.iterations())) {
        state.SkipWithError("not every press reached its handler");
    }
}
BENCHMARK(LivePresses)->Unit(benchmark::kMillisecond);

void BareShortcutPresses(benchmark::State& state)
{
    Setup& s = setup();
    s.bare->requestActivate();
    if (!QTest::qWaitForWindowActive(s.bare)) {
        state.SkipWithError("the window did not become active");
    }
    s.bare->setProperty("fired", 0);
    for (auto _ : state) {
        pressAll(s.bare);
    }
    if (s.bare->property("fired").toInt() != PRESSES / 2 * static_cast<int>(state.iterations())) {
        state.SkipWithError("not every Space reached the shortcut");
    }
}
BENCHMARK(BareShortcutPresses)->Unit(benchmark::kMillisecond);

int liveCount(Setup& s)
{
    QObject* live = s.live->property("live").value<QObject*>();
    return QQmlListReference(live, "objects").count();
}

void LiveReload(benchmark::State& state)
{
    Setup& s = setup();
    for (auto _ : state) {
        s.reg->reload();
        // The replaced shortcuts go as they would on the event loop's next turn.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    state.counters["shortcuts"] = liveCount(s);
}
BENCHMARK(LiveReload)->Unit(benchmark::kMillisecond);

void BareShortcutsCreated(benchmark::State& state)
{
    Setup& s = setup();
    const QVariantMap map = qobject_cast<ShortcutsInstanceModel*>(
        s.live->property("live").value<QObject*>()->property("model").value<QObject*>())
                                ->shortcuts();
    QQmlComponent component(&s.engine);
    component.setData("import QtQuick\nShortcut { context: Qt.WindowShortcut }", QUrl("qrc:/bench/Bare.qml"));
    for (auto _ : state) {
        std::vector<std::unique_ptr<QObject>> created;
        created.reserve(static_cast<size_t>(map.size()));
        for (auto it = map.cbegin(); it != map.cend(); ++it) {
            created.emplace_back(component.createWithInitialProperties(
                { { "sequence", it.key() }, { "autoRepeat", it.value().toBool() } }, s.engine.rootContext()));
            created.back()->setParent(s.bare);
        }
    }
    state.counters["shortcuts"] = static_cast<double>(map.size());
}
BENCHMARK(BareShortcutsCreated)->Unit(benchmark::kMillisecond);
} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QML_DISABLE_DISK_CACHE", "true");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    s_setup.reset();
    return 0;
}
