// 1. A window of 1,000 accessible controls, opened with assistive technology on and walked through
//    QAccessibleInterface (role, name and state of every node): our accessible items behind the
//    accessibility controller, beside the same scene described by Qt Quick's own Accessible items.
// 2. Type-ahead in a drop-down list of 10,000 entries, per key, beside `uconv -x any-nfkd` folding the
//    same 10,000 lines once (the entries are folded once per list change, not per key).
#include <benchmark/benchmark.h>

#include "benchtable.h"

#include <memory>

#include <QAccessible>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QProcess>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryFile>

#include "brio/async/threadqueuepool.h"
#include "brio/modularity/ioc.h"

#include "framework/accessibility/accessibilitymodule.h"
#include "framework/accessibility/internal/accessibilitycontroller.h"
#include "framework/accessibility/internal/qaccessibleinterfaceregister.h"
#include "framework/global/modularity/qmlioccontext.h"
#include "framework/ui/internal/mainwindow.h"
#include "framework/ui/internal/navigationcontroller.h"
#include "framework/ui/qml/Loom/Ui/initialletternavigation.h"
#include "framework/ui/qml/Loom/Ui/navigationcontrol.h"
#include "framework/ui/view/mainwindowbridge.h"

void qml_register_types_Loom_Ui();

using namespace loom;

namespace {
constexpr int CONTROLS = 1000;
constexpr int ENTRIES = 10000;

[[maybe_unused]] const bool compared
    = mgbench::Compare("accessibility: open 1,000 controls and walk them", "BM_AccessibleWindow_Ours",
          "BM_AccessibleWindow_QtQuick", 2.0)
    && mgbench::Compare("type-ahead: one key in 10,000 entries", "BM_TypeAhead_Key", "BM_TypeAhead_UconvFoldOnce");

brio::modularity::ContextPtr makeContext()
{
    auto ctx = std::make_shared<brio::modularity::Context>();
    ctx->id = 901;
    return ctx;
}

// The application with the accessibility module's factory and root, and one window context whose
// main window is shown; assistive technology is on.
struct Setup
{
    static bool makeApplication()
    {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
            qputenv("QT_QPA_PLATFORM", "offscreen");
        }
        QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
        static int argc = 1;
        static char name[] = "mg_accessibility_bench";
        static char* argv[] = { name, nullptr };
        new QGuiApplication(argc, argv);
        qml_register_types_Loom_Ui();
        return true;
    }

    Setup()
    {

        module.registerServices();
        module.resolveServices();
        module.onInit(IApplication::RunMode::Gui);

        auto* ioc = brio::modularity::contextIoc(ctx);
        ioc->registerService<ui::IMainWindow>("bench", mainWindow);
        ioc->registerService<ui::INavigationController>("bench", navigation);
        controller = std::make_shared<accessibility::AccessibilityController>(ctx);
        ioc->registerService<accessibility::IAccessibilityController>("bench", controller);
        controller->setEnabled(true);

        auto* marker = new QmlIoCContext(&engine);
        marker->ctx = ctx;
        engine.rootContext()->setContextProperty("ioc_context", QVariant::fromValue(marker));

        ours = window("#ours");
        bridge.setWindow(ours.get());
        mainWindow->init(&bridge);
        // Qt Quick's window interface must be made without our factory, so its window is its own.
        QAccessible::removeFactory(accessibility::accessibleInterfaceFactory);
        peer = window("#peer");
        QAccessible::queryAccessibleInterface(peer.get());
        QAccessible::installFactory(accessibility::accessibleInterfaceFactory);
        QAccessible::setActive(true);
    }

    std::unique_ptr<QQuickWindow> window(const QByteArray& title)
    {
        auto w = std::make_unique<QQuickWindow>();
        w->setTitle(title);
        w->resize(800, 600);
        w->show();
        return w;
    }

    std::unique_ptr<QQuickItem> create(QQuickWindow* window, const QByteArray& qml)
    {
        QQmlComponent component(&engine);
        component.setData("import QtQuick\nimport Loom.Ui 1.0\n" + qml, QUrl());
        auto* item = qobject_cast<QQuickItem*>(component.create());
        if (!item) {
            qFatal("%s", qPrintable(component.errorString()));
        }
        item->setParentItem(window->contentItem());
        return std::unique_ptr<QQuickItem>(item);
    }

    // Before every Qt object below.
    bool applicationMade = makeApplication();
    accessibility::AccessibilityModule module;
    brio::modularity::ContextPtr ctx = makeContext();
    std::shared_ptr<ui::MainWindow> mainWindow = std::make_shared<ui::MainWindow>();
    std::shared_ptr<ui::NavigationController> navigation = std::make_shared<ui::NavigationController>(ctx);
    std::shared_ptr<accessibility::AccessibilityController> controller;
    QQmlEngine engine;
    ui::MainWindowBridge bridge;
    std::unique_ptr<QQuickWindow> ours;
    std::unique_ptr<QQuickWindow> peer;
};

Setup& setup()
{
    // Kept to the end of the process with the application.
    static Setup* s = new Setup();
    return *s;
}

// Every node below the interface, depth first: what a screen reader reads of each.
int walk(QAccessibleInterface* iface)
{
    if (!iface || !iface->isValid()) {
        return 0;
    }
    int visited = 1;
    benchmark::DoNotOptimize(iface->role());
    benchmark::DoNotOptimize(iface->text(QAccessible::Name));
    benchmark::DoNotOptimize(iface->state());
    const int count = iface->childCount();
    for (int i = 0; i < count; ++i) {
        visited += walk(iface->child(i));
    }
    return visited;
}

void openAndWalk(benchmark::State& state, QQuickWindow* window, const QByteArray& qml)
{
    Setup& s = setup();
    int visited = 0;
    for (auto _ : state) {
        std::unique_ptr<QQuickItem> content = s.create(window, qml);
        // Registration towards Qt happens at completion; the window's events are delivered now.
        QCoreApplication::processEvents();
        visited = walk(QAccessible::queryAccessibleInterface(window));
        content.reset();
    }
    if (visited < CONTROLS) {
        state.SkipWithError("the walk did not reach every control");
    }
    state.counters["nodes"] = visited;
}

void BM_AccessibleWindow_Ours(benchmark::State& state)
{
    Setup& s = setup();
    // The controller's first registration queues the window's; let it run before measuring.
    {
        std::unique_ptr<QQuickItem> first = s.create(s.ours.get(), "Item { AccessibleItem { name: 'first' } }");
        brio::async::threadQueuePool().drainCurrent();
    }
    openAndWalk(state, s.ours.get(),
        "Item { anchors.fill: parent\n"
        "  Repeater { model: " + QByteArray::number(CONTROLS) + "\n"
        "    Item { width: 10; height: 10\n"
        "      AccessibleItem { role: LMAccessible.Button; name: 'Control ' + index } } } }");
}

void BM_AccessibleWindow_QtQuick(benchmark::State& state)
{
    Setup& s = setup();
    QAccessible::removeFactory(accessibility::accessibleInterfaceFactory);
    openAndWalk(state, s.peer.get(),
        "Item { anchors.fill: parent\n"
        "  Repeater { model: " + QByteArray::number(CONTROLS) + "\n"
        "    Item { width: 10; height: 10; Accessible.role: Accessible.Button;\n"
        "      Accessible.name: 'Control ' + index; Accessible.focusable: true } } }");
    QAccessible::installFactory(accessibility::accessibleInterfaceFactory);
}

// Entries such as "Ébène 00042 Kühl", alike in their first letters so that the search runs deep.
QStringList entries()
{
    static const char* const words[] = { "Ébène", "ecart", "Écho", "Eau", "Ärger", "apfel", "Über", "ufer" };
    QStringList list;
    list.reserve(ENTRIES);
    for (int i = 0; i < ENTRIES; ++i) {
        list << QString("%1 %2 Kühl").arg(QString::fromUtf8(words[i % 8])).arg(i, 5, 10, QChar('0'));
    }
    return list;
}

void BM_TypeAhead_Key(benchmark::State& state)
{
    Setup& s = setup();
    QQmlComponent component(&s.engine);
    component.setData("import QtQuick\nimport Loom.Ui 1.0\n"
                      "Item { property var entries: []\n"
                      "  NavigationSection { id: sec; name: 'Popup'; order: 0 }\n"
                      "  NavigationPanel { id: p; name: 'List'; section: sec }\n"
                      "  Repeater { model: entries.length; Item { NavigationControl { name: 'e' + index; panel: p;"
                      " row: index } } }\n"
                      "  InitialLetterNavigation { objectName: 'typeAhead'; stringList: entries; panel: p } }",
        QUrl());
    std::unique_ptr<QObject> root(component.createWithInitialProperties({ { "entries", entries() } }));
    if (!root) {
        state.SkipWithError(qPrintable(component.errorString()));
        return;
    }
    auto* typeAhead = root->findChild<ui::InitialLetterNavigation*>("typeAhead");
    typeAhead->setResetDelay(std::chrono::hours(1));

    // Typed as a user types it, then again from the start: the entry is among the last of the list.
    const QString typed = "Uber 09998";
    int position = 0;
    for (auto _ : state) {
        const QString key = typed.mid(position, 1);
        position = (position + 1) % typed.size();
        QKeyEvent event(QEvent::ShortcutOverride, key == " " ? Qt::Key_Space : Qt::Key_A, Qt::NoModifier, key);
        event.ignore();
        QCoreApplication::sendEvent(root.get(), &event);
        if (position == 0) {
            // A navigation key starts a new search.
            QKeyEvent reset(QEvent::ShortcutOverride, Qt::Key_Escape, Qt::NoModifier);
            QCoreApplication::sendEvent(root.get(), &reset);
        }
    }
    state.counters["entries"] = ENTRIES;
}

void BM_TypeAhead_UconvFoldOnce(benchmark::State& state)
{
    QTemporaryFile input;
    input.open();
    input.write(entries().join('\n').toUtf8());
    input.flush();
    for (auto _ : state) {
        QProcess uconv;
        uconv.setStandardInputFile(input.fileName());
        uconv.start("uconv", { "-x", "any-nfkd" });
        if (!uconv.waitForFinished(30000) || uconv.exitCode() != 0) {
            state.SkipWithError("uconv failed");
            return;
        }
        benchmark::DoNotOptimize(uconv.readAllStandardOutput());
    }
}
} // namespace

BENCHMARK(BM_AccessibleWindow_Ours)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AccessibleWindow_QtQuick)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TypeAhead_Key)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TypeAhead_UconvFoldOnce)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
