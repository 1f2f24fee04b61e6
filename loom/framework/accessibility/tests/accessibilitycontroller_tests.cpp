#include <gtest/gtest.h>

#include <QAccessibleEvent>
#include <QSignalSpy>
#include <QTest>

#include "brio/modularity/ioc.h"

#include "framework/actions/actionable.h"
#include "framework/global/tests/apptestutils.h"
#include "framework/ui/iuiactionsregister.h"
#include "framework/ui/qml/Loom/Ui/accessibleitem.h"
#include "framework/ui/qml/Loom/Ui/navigationcontrol.h"
#include "framework/ui/internal/mainwindow.h"
#include "framework/ui/view/mainwindowbridge.h"

#include "accessibilityrun.h"

using namespace loom;
using namespace loom::accessibility;
using namespace acctest;
using State = IAccessible::State;

namespace {
const QByteArray transportAndMixer
    = "Item {\n"
      "  NavigationSection { id: section; name: 'Main'; order: 0 }\n"
      "  NavigationPanel { id: transport; name: 'Transport'; order: 0; section: section;\n"
      "    accessible.name: 'Transport' }\n"
      "  NavigationControl { objectName: 'play'; name: 'Play'; panel: transport; column: 0;\n"
      "    accessible.role: LMAccessible.Button; accessible.name: 'Play' }\n"
      "  NavigationControl { objectName: 'stop'; name: 'Stop'; panel: transport; column: 1;\n"
      "    accessible.role: LMAccessible.Button; accessible.name: 'Stop' }\n"
      "  NavigationPanel { id: mixer; name: 'Mixer'; order: 1; section: section; accessible.name: 'Mixer' }\n"
      "  NavigationControl { objectName: 'gain'; name: 'Gain'; panel: mixer; column: 0;\n"
      "    accessible.role: LMAccessible.Range; accessible.name: 'Gain' }\n"
      "}";

// A scene of the run's window with assistive technology switched on for the test's length.
class ControllerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        run = &AccessibilityRun::instance();
        controller = run->controller();
        controller->setRevoicingDelay(std::chrono::milliseconds(1));
        scene = run->load(transportAndMixer);
        ASSERT_TRUE(scene);
        AccessibilityRun::drain();
        QAccessible::setActive(true);
    }
    void TearDown() override
    {
        scene.reset();
        run->navigation()->resetNavigation();
        QAccessible::setActive(false);
    }

    ui::AccessibleItem* accessibleOf(const char* name) const
    {
        auto* control = scene->findChild<ui::NavigationControl*>(name);
        return control ? control->accessible() : nullptr;
    }
    QAccessibleInterface* ifaceOf(const char* name) const { return controller->findItem(accessibleOf(name)).iface; }

    AccessibilityRun* run = nullptr;
    std::shared_ptr<AccessibilityController> controller;
    std::unique_ptr<QObject> scene;
};

// A UI action with a title, and a client whose handler may do something perceivable.
class TitledActions : public ui::IUiActionsModule
{
public:
    TitledActions()
        : m_actions { ui::UiAction("test-apply", ui::UiCtxAny, "any", TranslatableString("action", "&Apply && close"),
                          TranslatableString()),
            ui::UiAction("test-rename", ui::UiCtxAny, "any", TranslatableString("action", "Rename"),
                TranslatableString()) }
    { }
    const ui::UiActionList& actionsList() const override { return m_actions; }
    bool actionEnabled(const ui::UiAction&) const override { return true; }
    brio::async::Channel<ui::ActionCodeList> actionEnabledChanged() const override { return m_changed; }
    bool actionChecked(const ui::UiAction&) const override { return false; }
    brio::async::Channel<ui::ActionCodeList> actionCheckedChanged() const override { return m_changed; }

private:
    ui::UiActionList m_actions;
    brio::async::Channel<ui::ActionCodeList> m_changed;
};
} // namespace

TEST_F(ControllerTest, NextPanelKeyMovesTheFocusAndVoicesTheNewPanel)
{
    ASSERT_TRUE(run->navigation()->requestActivateByName("Main", "Transport", "Play"));
    EXPECT_EQ(controller->lastFocused(), accessibleOf("play"));

    EventRecorder rec(*controller, run->window.get());
    run->dispatcher()->dispatch("nav-next-panel");

    const std::vector<QString> road { "StateChanged Play", "StateChanged Gain", "Key_Cancel", "Focus Gain" };
    EXPECT_EQ(rec.focusRoad(), road);
    for (const auto& e : rec.entries) {
        if (e.key == Qt::Key_Cancel) {
            EXPECT_TRUE(e.changed.active) << "the key press must reach the bridge as spontaneous";
        }
    }
    EXPECT_EQ(controller->lastFocused(), accessibleOf("gain"));
    EXPECT_TRUE(controller->needVoicePanelInfo());
    EXPECT_EQ(controller->currentPanelAccessibleName(), "Mixer");
    ASSERT_TRUE(ifaceOf("gain"));
    EXPECT_EQ(ifaceOf("gain")->text(QAccessible::Name), "Mixer panel, Gain");
    EXPECT_TRUE(ifaceOf("gain")->state().focused);
    EXPECT_FALSE(ifaceOf("play")->state().focused);

    // Within one panel the panel is not voiced again.
    run->dispatcher()->dispatch("nav-prev-panel");
    run->dispatcher()->dispatch("nav-right");
    EXPECT_EQ(controller->lastFocused(), accessibleOf("stop"));
    EXPECT_FALSE(controller->needVoicePanelInfo());
    EXPECT_EQ(ifaceOf("stop")->text(QAccessible::Name), "Stop");
}

TEST_F(ControllerTest, WithoutAssistiveTechnologyNothingIsVoiced)
{
    QAccessible::setActive(false);
    EventRecorder rec(*controller, run->window.get());
    ASSERT_TRUE(run->navigation()->requestActivateByName("Main", "Transport", "Play"));
    EXPECT_TRUE(rec.focusRoad().empty());
    EXPECT_FALSE(controller->isVoicingActive());
    EXPECT_NE(controller->lastFocused(), accessibleOf("play"));
}

TEST_F(ControllerTest, AnnouncementsAndRenamesAreReadByMovingTheFocusAwayAndBack)
{
    ASSERT_TRUE(run->navigation()->requestActivateByName("Main", "Transport", "Play"));
    EventRecorder rec(*controller, run->window.get());

    controller->announce("");
    EXPECT_TRUE(rec.entries.empty());

    // One character is read as a plain name change.
    controller->announce("A");
    ASSERT_EQ(rec.entries.size(), 1u);
    EXPECT_EQ(rec.entries[0].type, QAccessible::NameChanged);
    EXPECT_EQ(rec.entries[0].text, "A");

    // A longer text: the focus goes to a sibling for a moment, then comes back to be read again.
    rec.entries.clear();
    controller->announce("Saved");
    EXPECT_EQ(controller->revoicingItem(), accessibleOf("stop"));
    EXPECT_TRUE(ifaceOf("stop")->state().focused);
    EXPECT_FALSE(ifaceOf("play")->state().focused);
    EXPECT_EQ(rec.count(QAccessible::NameChanged), 0u);
    QTRY_VERIFY(controller->revoicingItem() == nullptr);
    const std::vector<QString> road { "StateChanged Stop", "Focus Stop", "StateChanged Play", "Focus Play" };
    EXPECT_EQ(rec.focusRoad(), road);
    EXPECT_EQ(ifaceOf("play")->text(QAccessible::Name), "Saved");
    EXPECT_EQ(ifaceOf("play")->text(QAccessible::Description), "");
    EXPECT_EQ(ifaceOf("stop")->text(QAccessible::Name), "Stop");

    // The focused element's own rename clears the announcement and is read again the same way.
    rec.entries.clear();
    accessibleOf("play")->setName("Play from start");
    EXPECT_TRUE(controller->announcement().isEmpty());
    EXPECT_EQ(controller->revoicingItem(), accessibleOf("stop"));
    EXPECT_EQ(rec.count(QAccessible::NameChanged), 0u);

    // A real focus change during the moment ends it silently.
    run->dispatcher()->dispatch("nav-right");
    EXPECT_EQ(controller->revoicingItem(), nullptr);
    rec.entries.clear();
    QTest::qWait(20);
    EXPECT_TRUE(rec.entries.empty());

    // A rename elsewhere reaches nobody.
    accessibleOf("gain")->setName("Volume");
    EXPECT_TRUE(rec.entries.empty());
}

TEST_F(ControllerTest, ActionsThatChangeNothingPerceivableAreAnnouncedByTitle)
{
    const auto actionsRegister = brio::modularity::contextIoc(run->ctx)->resolve<ui::IUiActionsRegister>("test");
    const auto titled = std::make_shared<TitledActions>();
    actionsRegister->reg(titled);
    struct Client : public actions::Actionable
    { } client;
    run->dispatcher()->reg(&client, "test-apply", []() { });
    run->dispatcher()->reg(&client, "test-rename", [this]() { accessibleOf("play")->setName("Renamed"); });

    ASSERT_TRUE(run->navigation()->requestActivateByName("Main", "Transport", "Play"));
    run->dispatcher()->dispatch("test-apply");
    EXPECT_EQ(controller->announcement(), "Apply & close");

    run->dispatcher()->dispatch("test-rename");
    EXPECT_EQ(controller->announcement(), "");
    run->dispatcher()->dispatch("nav-right");
    EXPECT_EQ(controller->announcement(), "");
    actionsRegister->unreg(titled);
}

namespace {
// A controller of a context of its own, over plain accessible items.
class RegistryTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        AccessibilityRun::instance();
        ctx = std::make_shared<brio::modularity::Context>();
        ctx->id = 92;
        controller = std::make_shared<AccessibilityController>(ctx);
        brio::modularity::contextIoc(ctx)->registerService<IAccessibilityController>("test", controller);
    }
    void TearDown() override
    {
        controller.reset();
        brio::modularity::removeContextIoc(ctx);
    }

    std::unique_ptr<ui::AccessibleItem> make(const QString& name, ui::AccessibleItem* parent = nullptr)
    {
        auto item = std::make_unique<ui::AccessibleItem>(ctx, nullptr);
        item->setName(name);
        item->setRole(ui::LMAccessible::Button);
        item->setAccessibleParent(parent);
        return item;
    }

    brio::modularity::ContextPtr ctx;
    std::shared_ptr<AccessibilityController> controller;
};
} // namespace

TEST_F(RegistryTest, ElementsRegisterBelowRegisteredParentsAndEventsWaitForTheWindow)
{
    auto panel = make("Panel");
    auto button = make("Button", panel.get());

    controller->reg(panel.get());
    EXPECT_FALSE(controller->contains(panel.get())) << "registration is off until the context starts";

    controller->setEnabled(true);
    EventRecorder rec(*controller);
    // The parent is not registered yet: the child waits for it.
    controller->reg(button.get());
    EXPECT_TRUE(controller->contains(controller.get()));
    EXPECT_FALSE(controller->contains(button.get()));
    controller->reg(panel.get());
    EXPECT_TRUE(controller->contains(button.get()));
    EXPECT_EQ(controller->accessibleChildCount(), 1u);
    EXPECT_TRUE(rec.entries.empty()) << "no event before the window registration ran";

    AccessibilityRun::drain();
    auto late = make("Late", panel.get());
    {
        apptest::LogCapture log;
        controller->reg(late.get());
        controller->reg(late.get());
        const std::string text = log.content();
        EXPECT_EQ(text.find("Already registered"), text.rfind("Already registered"));
        EXPECT_NE(text.find("Already registered"), std::string::npos);
    }
    EXPECT_EQ(rec.count(QAccessible::ObjectCreated), 1u);

    // The children of an unregistered element keep their entries, but no parent in Qt's tree.
    controller->unreg(panel.get());
    EXPECT_EQ(rec.count(QAccessible::ObjectDestroyed), 1u);
    EXPECT_TRUE(controller->contains(button.get()));
    EXPECT_EQ(controller->parentIface(button.get()), nullptr);
    EXPECT_EQ(controller->accessibleChildCount(), 0u);

    // Tree questions about what is not there answer nothing.
    auto unregistered = make("Unregistered", button.get());
    controller->unreg(unregistered.get());
    {
        apptest::LogCapture log;
        EXPECT_EQ(controller->childCount(button.get()), 1);
        EXPECT_EQ(controller->child(button.get(), 0), nullptr);
        EXPECT_EQ(controller->child(button.get(), 5), nullptr);
        EXPECT_EQ(controller->childCount(nullptr), 0);
        EXPECT_EQ(controller->childCount(panel.get()), 0);
        EXPECT_EQ(controller->indexOfChild(button.get(), nullptr), -1);
        EXPECT_TRUE(log.contains("chldIt.isValid()"));
        EXPECT_TRUE(log.contains("chld"));
    }

    // Elements still registered when the controller goes are dropped quietly, and may go after it.
    controller.reset();
    brio::modularity::removeContextIoc(ctx);
}

TEST_F(RegistryTest, TheRootElementAnswersForTheWindow)
{
    apptest::LogCapture log;
    EXPECT_EQ(controller->accessibleParent(), nullptr);
    EXPECT_EQ(controller->accessibleRole(), IAccessible::Role::Application);
    EXPECT_EQ(controller->accessibleName(), "AccessibilityController");
    EXPECT_EQ(controller->accessibleChild(0), nullptr);
    EXPECT_EQ(controller->accessibleChild(-1), nullptr);
    EXPECT_TRUE(controller->accessibleState(State::Enabled));
    EXPECT_TRUE(controller->accessibleState(State::Active));
    EXPECT_FALSE(controller->accessibleState(State::Undefined));
    EXPECT_FALSE(controller->accessibleState(State::Focused));
    EXPECT_FALSE(controller->accessibleState(static_cast<State>(42)));
    EXPECT_TRUE(log.contains("not handled state: 3"));
    EXPECT_TRUE(log.contains("not handled state: 42"));
    EXPECT_TRUE(controller->accessibleRect().isNull()) << "this context has no main window";
    EXPECT_FALSE(controller->isVoicingActive()) << "nor a navigation controller";
}

TEST_F(RegistryTest, BadStateChangesAreRefusedWithTheirReason)
{
    // Voicing needs a navigation section: the run's context has one; here the element is checked alone.
    auto& run = AccessibilityRun::instance();
    auto scene = run.load("Item { NavigationSection { id: s; name: 'S'; order: 0 }\n"
                          "  NavigationPanel { id: p; name: 'P'; section: s }\n"
                          "  NavigationControl { objectName: 'c'; name: 'C'; panel: p; accessible.name: 'C' } }");
    ASSERT_TRUE(scene);
    AccessibilityRun::drain();
    QAccessible::setActive(true);
    ASSERT_TRUE(run.navigation()->requestActivateByName("S", "P", "C"));
    const auto ctrl = run.controller();
    EventRecorder rec(*ctrl);

    auto* item = scene->findChild<ui::NavigationControl*>("c")->accessible();
    {
        apptest::LogCapture log;
        // A value that is not the element's own answer.
        item->accessibleStateChanged().send(State::Selected, true);
        EXPECT_TRUE(log.contains("Inconsistent state for item: C")) << log.content() << ctrl->contains(item);
        item->accessibleStateChanged().send(static_cast<State>(0), false);
        EXPECT_TRUE(log.contains("not handled state: 0"));
        // An element that left the registry.
        ctrl->unreg(item);
        item->setStateSelected(true);
        EXPECT_TRUE(log.contains("item.isValid()"));
        item->accessiblePropertyChanged().send(IAccessible::Property::Name, Val("x"));
    }
    EXPECT_TRUE(rec.entries.size() == 1u && rec.entries[0].type == QAccessible::ObjectDestroyed);
    scene.reset();
    run.navigation()->resetNavigation();
    QAccessible::setActive(false);
}

TEST_F(RegistryTest, ViewsPanelsControlsAndItemsGoInEveryOrder)
{
    auto& run = AccessibilityRun::instance();
    const auto ctrl = run.controller();
    std::vector<QByteArray> names { "item", "panel", "section", "view", "control" };
    std::sort(names.begin(), names.end());
    int orders = 0;
    do {
        auto scene = run.load("Item {\n"
                              "  NavigationSection { id: s; objectName: 'section'; name: 'S'; order: 0 }\n"
                              "  NavigationPanel { id: p; objectName: 'panel'; name: 'P'; section: s;\n"
                              "    accessible.name: 'P' }\n"
                              "  Item { objectName: 'view'\n"
                              "    NavigationControl { objectName: 'control'; name: 'C'; panel: p; accessible: item }\n"
                              "    AccessibleItem { id: item; objectName: 'item'; role: LMAccessible.Button;\n"
                              "      name: 'C'; visualItem: parent } } }");
        ASSERT_TRUE(scene);
        QAccessible::setActive(true);
        ASSERT_TRUE(run.navigation()->requestActivateByName("S", "P", "C"));
        ASSERT_NE(ctrl->lastFocused(), nullptr);
        std::vector<QPointer<QObject>> objects;
        for (const QByteArray& name : names) {
            objects.emplace_back(scene->findChild<QObject*>(name));
        }
        for (QPointer<QObject>& object : objects) {
            delete object.data();
            // Whatever is left must still answer.
            QAccessibleInterface* window = QAccessible::queryAccessibleInterface(run.window.get());
            for (int i = 0; window && i < window->childCount(); ++i) {
                if (QAccessibleInterface* child = window->child(i)) {
                    child->text(QAccessible::Name);
                    child->state();
                    child->childCount();
                }
            }
            if (const IAccessible* focused = ctrl->lastFocused()) {
                focused->accessibleName();
            }
        }
        EXPECT_EQ(ctrl->lastFocused(), nullptr);
        scene.reset();
        run.navigation()->resetNavigation();
        ++orders;
    } while (std::next_permutation(names.begin(), names.end()));
    EXPECT_EQ(orders, 120);
    QAccessible::setActive(false);
}

TEST_F(RegistryTest, AContextsWindowIsPublishedOnceItsFirstElementRegistersAndWithdrawnAtItsEnd)
{
    const auto root = brio::modularity::globalIoc()->resolve<IAccessibleAppRootObject>("test");
    const int windowsBefore = root->windowCount();
    QQuickWindow window;
    window.setTitle("Second window");
    ui::MainWindowBridge bridge;
    bridge.setWindow(&window);
    auto mainWindow = std::make_shared<ui::MainWindow>();
    brio::modularity::contextIoc(ctx)->registerService<ui::IMainWindow>("test", mainWindow);
    mainWindow->init(&bridge);

    controller->setEnabled(true);
    auto item = make("Only");
    controller->reg(item.get());
    EXPECT_EQ(root->windowCount(), windowsBefore) << "the window waits for the queued registration";
    AccessibilityRun::drain();
    ASSERT_EQ(root->windowCount(), windowsBefore + 1);
    EXPECT_EQ(root->accessibleObjectForWindow(&window), controller->findItem(controller.get()).object);
    QAccessibleInterface* windowIface = QAccessible::queryAccessibleInterface(&window);
    ASSERT_TRUE(windowIface);
    EXPECT_EQ(windowIface->text(QAccessible::Name), "Second window");
    ASSERT_EQ(windowIface->childCount(), 1);
    EXPECT_EQ(windowIface->child(0)->text(QAccessible::Name), "Only");
    EXPECT_EQ(controller->accessibleRect(), window.geometry());

    controller->deinit();
    EXPECT_EQ(root->windowCount(), windowsBefore);
    EXPECT_FALSE(controller->contains(controller.get()));
    mainWindow->deinit();
}
