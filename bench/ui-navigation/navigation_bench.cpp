// Down through a panel of 10,000 controls (the "nav-down" action through both dispatchers to the
// navigation controller) beside a 10,000-row ListView moving on its own Key_Down; and a mouse press
// in a window of 10,000 QML objects with the navigation's press filter off and on.
#include <benchmark/benchmark.h>

#include "benchtable.h"

#include <memory>
#include <vector>

#include <QGuiApplication>
#include <QMouseEvent>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>

#include "brio/modularity/ioc.h"

#include "framework/actions/internal/actionsdispatcher.h"
#include "framework/rcommand/internal/commanddispatcher.h"
#include "framework/ui/internal/navigationcontroller.h"
#include "framework/ui/tests/navigation/testnavigation.h"

using namespace loom;
using namespace loom::ui;

namespace {
constexpr int COUNT = 10000;

QGuiApplication* app()
{
    static QGuiApplication* instance = []() {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
            qputenv("QT_QPA_PLATFORM", "offscreen");
        }
        QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
        static int argc = 1;
        static char name[] = "mg_ui_navigation_bench";
        static char* argv[] = { name, nullptr };
        return new QGuiApplication(argc, argv);
    }();
    return instance;
}

// One window context with the real dispatchers and an initialised controller.
struct NavigationSetup
{
    NavigationSetup()
    {
        ctx = std::make_shared<brio::modularity::Context>();
        ctx->id = 900;
        auto* ioc = brio::modularity::contextIoc(ctx);
        ioc->registerService<rcommand::ICommandDispatcher>("bench", commands);
        ioc->registerService<actions::IActionsDispatcher>("bench", actions);
        nav = std::make_unique<NavigationController>(ctx);
        nav->init();
    }
    ~NavigationSetup()
    {
        nav.reset();
        brio::modularity::removeContextIoc(ctx);
    }

    brio::modularity::ContextPtr ctx;
    std::shared_ptr<rcommand::CommandDispatcher> commands = std::make_shared<rcommand::CommandDispatcher>();
    std::shared_ptr<actions::ActionsDispatcher> actions = std::make_shared<actions::ActionsDispatcher>();
    std::unique_ptr<NavigationController> nav;
};

std::unique_ptr<QQuickWindow> loadWindow(QQmlEngine& engine, const QByteArray& qml)
{
    QQmlComponent component(&engine);
    component.setData(qml, QUrl());
    QObject* root = component.create();
    if (!root) {
        qFatal("%s", qPrintable(component.errorString()));
    }
    auto* window = qobject_cast<QQuickWindow*>(root);
    window->show();
    QCoreApplication::processEvents();
    return std::unique_ptr<QQuickWindow>(window);
}

void BM_NavigationDown(benchmark::State& state)
{
    app();
    NavigationSetup setup;
    navtest::Section section("list", 0);
    navtest::Panel panel("rows", 0, &section, INavigationPanel::Direction::Vertical);
    std::vector<std::unique_ptr<navtest::Control>> rows;
    rows.reserve(COUNT);
    for (int i = 0; i < COUNT; ++i) {
        rows.push_back(std::make_unique<navtest::Control>(QString("row%1").arg(i), 0, i, &panel));
    }
    section.registerIn(setup.nav.get());
    setup.actions->dispatch("nav-next-section");

    for (auto _ : state) {
        setup.actions->dispatch("nav-down"); // wraps at the end, as the list below does
    }
    benchmark::DoNotOptimize(setup.nav->activeControl());
}
BENCHMARK(BM_NavigationDown)->Unit(benchmark::kMicrosecond);

void BM_ListViewDown(benchmark::State& state)
{
    app();
    QQmlEngine engine;
    auto window = loadWindow(engine,
        "import QtQuick\n"
        "Window { width: 400; height: 600\n"
        "  ListView { objectName: 'list'; anchors.fill: parent; focus: true\n"
        "    keyNavigationWraps: true; highlightMoveDuration: 0\n"
        "    model: 10000\n"
        "    delegate: Rectangle { width: 400; height: 20 } } }");
    auto* list = window->findChild<QQuickItem*>("list");
    list->forceActiveFocus();

    for (auto _ : state) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
        QCoreApplication::sendEvent(window.get(), &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_Down, Qt::NoModifier);
        QCoreApplication::sendEvent(window.get(), &release);
    }
    benchmark::DoNotOptimize(list->property("currentIndex"));
}
BENCHMARK(BM_ListViewDown)->Unit(benchmark::kMicrosecond);

// filter: 0 off, 1 on with the highlight already hidden, 2 on with the highlight shown before each
// press (the press then searches the window's objects for diagnostic tools).
void BM_MousePress(benchmark::State& state)
{
    app();
    const int filter = int(state.range(0));
    std::unique_ptr<NavigationSetup> setup;
    if (filter > 0) {
        setup = std::make_unique<NavigationSetup>();
    }
    QQmlEngine engine;
    auto window = loadWindow(engine,
        "import QtQuick\n"
        "Window { width: 400; height: 400\n"
        "  Item { anchors.fill: parent\n"
        "    Repeater { model: 10000; Item { width: 4; height: 4 } } }\n"
        "  MouseArea { anchors.fill: parent } }");
    const QPointF at(200, 200);
    for (auto _ : state) {
        if (filter == 2) {
            setup->nav->setIsHighlight(true);
        }
        QMouseEvent press(
            QEvent::MouseButtonPress, at, window->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(window.get(), &press);
        QMouseEvent release(
            QEvent::MouseButtonRelease, at, window->mapToGlobal(at), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(window.get(), &release);
    }
}
BENCHMARK(BM_MousePress)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

// The filter's own share of one press on the same window, apart from the window's delivery: 0 with the
// highlight hidden, 1 with it shown (the window's 10,000 objects are searched for diagnostic tools).
void BM_PressFilterOnly(benchmark::State& state)
{
    app();
    NavigationSetup setup;
    QQmlEngine engine;
    auto window = loadWindow(engine,
        "import QtQuick\n"
        "Window { width: 400; height: 400\n"
        "  Item { anchors.fill: parent\n"
        "    Repeater { model: 10000; Item { width: 4; height: 4 } } } }");
    const QPointF at(200, 200);
    QMouseEvent press(
        QEvent::MouseButtonPress, at, window->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    for (auto _ : state) {
        if (state.range(0)) {
            setup.nav->setIsHighlight(true);
        }
        benchmark::DoNotOptimize(setup.nav->eventFilter(window.get(), &press));
    }
}
BENCHMARK(BM_PressFilterOnly)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// The peer is the budget a press may add: exactly 0.1 ms.
void BM_PressBudget100us(benchmark::State& state)
{
    for (auto _ : state) {
        state.SetIterationTime(0.0001);
    }
}
BENCHMARK(BM_PressBudget100us)->Unit(benchmark::kMicrosecond)->UseManualTime()->Iterations(1);

// A move may take up to three times the list view's own key handling (it goes through the command and
// action dispatchers on its way).
[[maybe_unused]] const bool compared
    = mgbench::Compare("navigation: Down through 10,000 controls / ListView Key_Down", "BM_NavigationDown",
          "BM_ListViewDown", 3.0)
    && mgbench::Compare("navigation: press filter, highlight shown / 0.1 ms budget", "BM_PressFilterOnly/1",
        "BM_PressBudget100us");
} // namespace

BENCHMARK_MAIN();
