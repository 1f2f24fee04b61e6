#include "accessibilityrun.h"

#include <gtest/gtest.h>

#include <QAccessibleEvent>
#include <QKeyEvent>
#include <QQmlApplicationEngine>
#include <QQmlComponent>

#include "brio/async/threadqueuepool.h"
#include "brio/modularity/ioc.h"

#include "framework/actions/actionsmodule.h"
#include "framework/accessibility/internal/accessibleobject.h"
#include "framework/global/api/iapiregister.h"
#include "framework/global/settings.h"
#include "framework/rcommand/rcommandmodule.h"
#include "framework/ui/imainwindow.h"
#include "framework/ui/iuiengine.h"
#include "framework/ui/qml/Loom/Ui/accessibleitem.h"
#include "framework/ui/uimodule.h"

#include "framework/ui/tests/uitestsupport.h"

using namespace loom;
using namespace acctest;

TestApplication::TestApplication()
    : ConsoleApplication(std::make_shared<CmdOptions>())
{ }

AccessibilityRun::AccessibilityRun()
{
    uitest::ensureUiApp();
    application = std::make_shared<TestApplication>();
    brio::modularity::globalIoc()->registerService<IApplication>("global", application);

    accessibilityModule.registerServices();
    accessibilityModule.resolveServices();
    accessibilityModule.registerScriptApi();
    accessibilityModule.onInit(IApplication::RunMode::Gui);

    ctx = std::make_shared<brio::modularity::Context>();
    ctx->id = 91;
    contexts.emplace_back(std::make_unique<rcommand::RCommandContext>(ctx));
    contexts.emplace_back(std::make_unique<actions::ActionsContext>(ctx));
    contexts.emplace_back(std::make_unique<ui::UiModuleContext>(ctx));
    contexts.emplace_back(accessibilityModule.createContextSetup(ctx));
    for (auto& c : contexts) {
        c->registerServices();
    }
    for (auto& c : contexts) {
        c->resolveServices();
    }
    for (auto& c : contexts) {
        c->onInit(IApplication::RunMode::Gui);
    }
    for (auto& c : contexts) {
        c->onAllModulesInited(IApplication::RunMode::Gui);
    }

    window = std::make_unique<QQuickWindow>();
    window->setTitle("Marigold");
    window->setGeometry(40, 50, 640, 480);
    bridge = std::make_unique<ui::MainWindowBridge>();
    bridge->setWindow(window.get());
    brio::modularity::contextIoc(ctx)->resolve<ui::IMainWindow>("test")->init(bridge.get());

    // The first registration queues the window's; once it ran, every event reaches Qt.
    ui::AccessibleItem first(ctx, nullptr);
    controller()->reg(&first);
    drain();
}

AccessibilityRun::~AccessibilityRun()
{
    for (auto it = contexts.rbegin(); it != contexts.rend(); ++it) {
        (*it)->onDeinit();
    }
    brio::modularity::contextIoc(ctx)->resolve<ui::IMainWindow>("test")->deinit();
    contexts.clear();
    bridge.reset();
    window.reset();
    brio::modularity::removeContextIoc(ctx);
}

namespace {
AccessibilityRun* s_run = nullptr;

// The run ends with the tests, while Qt's application still exists, as the program's modules end.
class RunEnvironment : public ::testing::Environment
{
public:
    void TearDown() override { AccessibilityRun::shutdown(); }
};
const auto* const s_environment = ::testing::AddGlobalTestEnvironment(new RunEnvironment());
} // namespace

void AccessibilityRun::shutdown()
{
    delete s_run;
    s_run = nullptr;
}

AccessibilityRun& AccessibilityRun::instance()
{
    if (!s_run) {
        s_run = new AccessibilityRun();
    }
    return *s_run;
}

std::shared_ptr<accessibility::AccessibilityController> AccessibilityRun::controller() const
{
    return std::static_pointer_cast<accessibility::AccessibilityController>(
        brio::modularity::contextIoc(ctx)->resolve<accessibility::IAccessibilityController>("test"));
}

std::shared_ptr<ui::INavigationController> AccessibilityRun::navigation() const
{
    return brio::modularity::contextIoc(ctx)->resolve<ui::INavigationController>("test");
}

std::shared_ptr<actions::IActionsDispatcher> AccessibilityRun::dispatcher() const
{
    return brio::modularity::contextIoc(ctx)->resolve<actions::IActionsDispatcher>("test");
}

ui::UiEngine* AccessibilityRun::engine() const
{
    return static_cast<ui::UiEngine*>(brio::modularity::contextIoc(ctx)->resolve<ui::IUiEngine>("test").get());
}

std::unique_ptr<QObject> AccessibilityRun::load(const QByteArray& body) const
{
    QQmlComponent component(engine()->qmlAppEngine());
    component.setData("import QtQuick\nimport Loom.Ui 1.0\n" + body, QUrl("qrc:/test/Accessibility.qml"));
    std::unique_ptr<QObject> object(component.create());
    if (!object) {
        qWarning("%s", qPrintable(component.errorString()));
    }
    return object;
}

void AccessibilityRun::drain()
{
    brio::async::threadQueuePool().drainCurrent();
}

EventRecorder::EventRecorder(const accessibility::AccessibilityController& controller, QWindow* window)
    : m_window(window)
{
    controller.eventSent().onReceive(this, [this](QAccessibleEvent* event) {
        Entry entry;
        entry.type = event->type();
        QAccessibleInterface* iface = event->accessibleInterface();
        auto* object = qobject_cast<accessibility::AccessibleObject*>(event->object());
        entry.name = object && object->item() ? object->item()->accessibleName() : QString();
        if (iface && entry.type != QAccessible::ObjectDestroyed) {
            entry.text = iface->text(QAccessible::Name);
        }
        if (entry.type == QAccessible::StateChanged) {
            entry.changed = static_cast<QAccessibleStateChangeEvent*>(event)->changedStates();
        }
        entries.push_back(entry);
    });
    if (m_window) {
        m_window->installEventFilter(this);
    }
}

EventRecorder::~EventRecorder()
{
    if (m_window) {
        m_window->removeEventFilter(this);
    }
}

bool EventRecorder::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_window && event->type() == QEvent::KeyPress) {
        Entry entry;
        entry.key = static_cast<QKeyEvent*>(event)->key();
        entry.changed.active = event->spontaneous();
        entries.push_back(entry);
    }
    return false;
}

std::vector<QString> EventRecorder::focusRoad() const
{
    std::vector<QString> road;
    for (const Entry& e : entries) {
        if (e.key == Qt::Key_Cancel) {
            road.push_back("Key_Cancel");
        } else if (e.isFocusChange()) {
            road.push_back("StateChanged " + e.name);
        } else if (e.type == QAccessible::Focus) {
            road.push_back("Focus " + e.name);
        }
    }
    return road;
}

size_t EventRecorder::count(QAccessible::Event type) const
{
    size_t n = 0;
    for (const Entry& e : entries) {
        n += e.type == type && e.key == 0 ? 1 : 0;
    }
    return n;
}
