#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include <QQmlApplicationEngine>
#include <QQmlComponent>
#include <QSignalSpy>

#include "brio/async/asyncable.h"
#include "brio/modularity/ioc.h"
#include "framework/global/tests/apptestutils.h"
#include "framework/ui/internal/navigationcontroller.h"
#include "framework/ui/internal/uiengine.h"
#include "framework/ui/qml/Loom/Ui/navigationcontrol.h"
#include "framework/ui/qml/Loom/Ui/navigationpanel.h"
#include "framework/ui/qml/Loom/Ui/navigationsection.h"

#include "../uitestsupport.h"

using namespace loom;
using namespace loom::ui;
using loom::accessibility::IAccessible;

namespace {
// A window context with the real navigation controller and a QML engine.
class NavigationTypesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        uitest::ensureUiApp();
        ctx = std::make_shared<brio::modularity::Context>();
        ctx->id = 73;
        controller = std::make_shared<NavigationController>(ctx);
        brio::modularity::contextIoc(ctx)->registerService<INavigationController>("ui", controller);
        engine = std::make_unique<UiEngine>(ctx);
        engine->setupRootContext();
    }
    void TearDown() override
    {
        engine.reset();
        controller.reset();
        brio::modularity::removeContextIoc(ctx);
    }

    std::unique_ptr<QObject> load(const QByteArray& body)
    {
        QQmlComponent component(engine->qmlAppEngine());
        component.setData("import QtQuick\nimport Loom.Ui 1.0\n" + body, QUrl("qrc:/test/Navigation.qml"));
        std::unique_ptr<QObject> object(component.create());
        EXPECT_TRUE(object) << component.errorString().toStdString();
        return object;
    }

    template<class T>
    static T* child(QObject* root, const char* name)
    {
        return root->findChild<T*>(name);
    }

    brio::modularity::ContextPtr ctx;
    std::shared_ptr<NavigationController> controller;
    std::unique_ptr<UiEngine> engine;
};

struct IndexRecorder : public brio::async::Asyncable
{
    std::vector<INavigation::Index> sent;
};

const QByteArray scene = "Item {\n"
                         "  NavigationSection { id: section; objectName: 'section'; name: 'Main'; order: 0 }\n"
                         "  NavigationPanel { id: panel; objectName: 'panel'; name: 'Transport'; order: 1;\n"
                         "    section: section; accessible.role: LMAccessible.Button; accessible.name: 'Transport' }\n"
                         "  NavigationControl { id: play; objectName: 'play'; name: 'Play'; panel: panel; column: 0;\n"
                         "    accessible.role: LMAccessible.Button; accessible.name: 'Play'\n"
                         "    property int triggers: 0; onTriggered: triggers++ }\n"
                         "  NavigationControl { id: stop; objectName: 'stop'; name: 'Stop'; panel: panel; column: 1;\n"
                         "    onNavigationEvent: function(event) {\n"
                         "      if (event.type === NavigationEvent.Trigger) { event.accepted = true;\n"
                         "        event.setData('seen', event.data('missing') === undefined) } } }\n"
                         "}";
} // namespace

TEST_F(NavigationTypesTest, IndexSettersSignalAndSendAsTheirNamesSay)
{
    NavigationControl control;
    EXPECT_EQ(control.name(), "");
    EXPECT_EQ(control.index(), (INavigation::Index { -1, -1 }));
    EXPECT_TRUE(control.ownEnabled());
    EXPECT_FALSE(control.active());
    EXPECT_FALSE(control.highlight());

    IndexRecorder rec;
    control.indexChanged().onReceive(&rec, [&rec](const INavigation::Index& i) { rec.sent.push_back(i); });
    QSignalSpy orders(&control, &AbstractNavigation::orderChanged);
    QSignalSpy columns(&control, &AbstractNavigation::columnChanged);
    QSignalSpy rows(&control, &AbstractNavigation::rowChanged);
    std::vector<QByteArray> order;
    QObject::connect(&control, &AbstractNavigation::columnChanged, [&order]() { order.push_back("column"); });
    QObject::connect(&control, &AbstractNavigation::orderChanged, [&order]() { order.push_back("order"); });

    control.setOrder(5);
    control.setColumn(5);
    EXPECT_EQ(orders.count(), 1);
    EXPECT_EQ(columns.count(), 0);
    control.setIndex({ 5, 2 });
    EXPECT_EQ(rows.count(), 1);
    EXPECT_EQ(columns.count(), 0);
    control.setIndex({ 6, 2 });
    EXPECT_EQ(rows.count(), 1);
    const std::vector<QByteArray> expectedOrder { "order", "column", "order" };
    EXPECT_EQ(order, expectedOrder);
    const std::vector<INavigation::Index> expectedSent { { 5, -1 }, { 5, 2 }, { 6, 2 } };
    EXPECT_EQ(rec.sent, expectedSent);
}

TEST_F(NavigationTypesTest, AccessibleItemIsMadeOnceAndOnlyAMadeOneIsDeleted)
{
    auto root = load("Item { NavigationControl { objectName: 'control'; name: 'c' }\n"
                     "       AccessibleItem { objectName: 'own'; name: 'From QML' } }");
    auto* control = child<NavigationControl>(root.get(), "control");
    auto* own = child<AccessibleItem>(root.get(), "own");
    ASSERT_TRUE(control && own);

    QPointer<AccessibleItem> made = control->accessible();
    ASSERT_TRUE(made);
    EXPECT_EQ(control->accessible(), made);
    control->setEnabled(false);
    EXPECT_FALSE(made->accessibleState(IAccessible::State::Enabled));

    QSignalSpy changes(control, &AbstractNavigation::accessibleChanged);
    control->setAccessible(nullptr);
    EXPECT_FALSE(made);
    EXPECT_EQ(changes.count(), 1);
    EXPECT_NE(control->accessible(), nullptr);

    // An item QML made is handed over and replaced: it must survive.
    QPointer<AccessibleItem> qmlItem = own;
    control->setAccessible(own);
    EXPECT_FALSE(own->accessibleState(IAccessible::State::Enabled));
    control->setAccessible(nullptr);
    EXPECT_TRUE(qmlItem);
    EXPECT_EQ(qmlItem->name(), "From QML");

    // Without a context there is no item, only a logged check.
    loom::apptest::LogCapture log;
    NavigationControl free;
    EXPECT_EQ(free.accessible(), nullptr);
    EXPECT_TRUE(log.contains("ctx"));
}

TEST_F(NavigationTypesTest, QmlSceneRegistersAndActivatesThroughTheController)
{
    auto root = load(scene);
    auto* section = child<NavigationSection>(root.get(), "section");
    auto* panel = child<NavigationPanel>(root.get(), "panel");
    auto* play = child<NavigationControl>(root.get(), "play");
    auto* stop = child<NavigationControl>(root.get(), "stop");
    ASSERT_TRUE(section && panel && play && stop);

    EXPECT_EQ(controller->sections().count(section), 1u);
    EXPECT_EQ(section->panels().count(panel), 1u);
    EXPECT_EQ(panel->controls().size(), 2u);
    // A role bound on a panel gives way to Panel; controls hang under their panel's item.
    EXPECT_EQ(panel->accessible()->accessibleRole(), IAccessible::Role::Panel);
    EXPECT_EQ(play->accessible()->accessibleParent(), panel->accessible());

    play->requestActive(true);
    EXPECT_EQ(controller->activeControl(), play);
    EXPECT_TRUE(play->active());
    EXPECT_TRUE(play->accessible()->accessibleState(IAccessible::State::Focused));
    EXPECT_TRUE(panel->accessible()->accessibleState(IAccessible::State::Active));
    EXPECT_EQ(play->highlight(), controller->isHighlight());

    stop->requestActive();
    EXPECT_FALSE(play->accessible()->accessibleState(IAccessible::State::Focused));

    // A handler that accepts an event leaves it accepted on the sender's side, with its data.
    auto event = std::make_shared<INavigation::Event>(INavigation::Event::Trigger);
    stop->onEvent(event);
    EXPECT_TRUE(event->accepted);
    EXPECT_EQ(event->data.value("seen"), QVariant(true));

    play->trigger();
    EXPECT_EQ(play->property("triggers").toInt(), 1);

    // A panel whose controls are all disabled is disabled for the controller, not for QML.
    play->setEnabled(false);
    stop->setEnabled(false);
    EXPECT_TRUE(panel->ownEnabled());
    EXPECT_FALSE(panel->enabled());
    EXPECT_FALSE(section->enabled());

    root.reset();
    EXPECT_TRUE(controller->sections().empty());
}

TEST_F(NavigationTypesTest, SectionsWithoutNameOrOrderOrIgnoredStayOut)
{
    struct Case
    {
        QByteArray body;
        std::string logged;
    };
    const Case cases[] = {
        { "NavigationSection { order: 0 }", "!m_name.isEmpty()" },
        { "NavigationSection { name: 'S' }", "order() > -1" },
        { "NavigationSection { name: 'S'; order: 0; type: NavigationSection.Ignore }", "section is ignored, name: S" },
    };
    for (const Case& c : cases) {
        loom::apptest::LogCapture log;
        auto section = load(c.body);
        ASSERT_TRUE(section);
        EXPECT_TRUE(controller->sections().empty()) << c.body.toStdString();
        EXPECT_TRUE(log.contains(c.logged)) << log.content();
        qobject_cast<NavigationSection*>(section.get())->requestActive();
        EXPECT_EQ(controller->activeSection(), nullptr);
    }
}

TEST_F(NavigationTypesTest, PanelsAndControlsFollowTheirParentsAndOutliveThem)
{
    auto a = std::make_unique<NavigationSection>();
    NavigationSection b;
    auto panel = std::make_unique<NavigationPanel>();
    NavigationControl control;

    int aNotes = 0;
    int bNotes = 0;
    brio::async::Asyncable receiver;
    a->panelsListChanged().onReceive(&receiver, [&aNotes]() { ++aNotes; });
    b.panelsListChanged().onReceive(&receiver, [&bNotes]() { ++bNotes; });
    QSignalSpy sections(panel.get(), &NavigationPanel::sectionChanged);

    panel->setSection_property(a.get());
    panel->setSection_property(a.get());
    EXPECT_EQ(sections.count(), 1);
    panel->setSection_property(&b);
    EXPECT_EQ(std::make_pair(aNotes, bNotes), std::make_pair(2, 1));
    EXPECT_TRUE(a->panels().empty());
    panel->setSection_property(a.get());
    a.reset();
    EXPECT_EQ(panel->section(), nullptr);
    EXPECT_EQ(sections.count(), 3);

    control.setPanel(panel.get());
    QSignalSpy panels(&control, &NavigationControl::panelChanged);
    panel.reset();
    EXPECT_EQ(control.panel(), nullptr);
    EXPECT_EQ(panels.count(), 0);
    control.requestActive();
}

TEST_F(NavigationTypesTest, PopupPanelJoinsItsParentControlsSectionAndForgetsAControlThatGoes)
{
    auto root = load(scene);
    auto* section = child<NavigationSection>(root.get(), "section");
    auto* play = child<NavigationControl>(root.get(), "play");
    ASSERT_TRUE(section && play);

    NavigationPopupPanel popup;
    std::vector<QByteArray> signalOrder;
    QObject::connect(&popup, &NavigationPopupPanel::parentControlChanged, [&]() { signalOrder.push_back("control"); });
    QObject::connect(&popup, &NavigationPanel::sectionChanged, [&]() { signalOrder.push_back("section"); });
    popup.setParentControl(play);
    EXPECT_EQ(popup.section(), section);
    EXPECT_EQ(popup.parentControl_property(), play);
    EXPECT_EQ(signalOrder, (std::vector<QByteArray> { "control", "section" }));

    popup.setParentControl(static_cast<NavigationControl*>(nullptr));
    EXPECT_EQ(popup.section(), nullptr);

    // The control goes with its view while the popup stays: no dangling parent.
    popup.setParentControl(play);
    QSignalSpy controls(&popup, &NavigationPopupPanel::parentControlChanged);
    delete play;
    EXPECT_EQ(popup.parentControl(), nullptr);
    EXPECT_EQ(popup.parentControl_property(), nullptr);
    EXPECT_EQ(controls.count(), 1);
}

TEST_F(NavigationTypesTest, ViewsPanelsAndItemsGoInAnyOrder)
{
    // Destroys the four objects of a small tree in each of the 24 orders.
    std::vector<int> order { 0, 1, 2, 3 };
    do {
        auto root = load("Item {\n"
                         "  NavigationSection { id: s; objectName: 'o0'; name: 'S'; order: 0 }\n"
                         "  NavigationPanel { id: p; objectName: 'o1'; name: 'P'; section: s }\n"
                         "  NavigationControl { id: c; objectName: 'o2'; name: 'C'; panel: p }\n"
                         "  AccessibleItem { objectName: 'o3'; accessibleParent: c.accessible; name: 'extra' } }");
        ASSERT_TRUE(root);
        child<NavigationControl>(root.get(), "o2")->requestActive();
        for (int i : order) {
            delete root->findChild<QObject*>(QString("o%1").arg(i));
        }
        EXPECT_TRUE(controller->sections().empty());
    } while (std::next_permutation(order.begin(), order.end()));
}
