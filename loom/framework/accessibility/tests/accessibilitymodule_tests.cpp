#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QJSEngine>
#include <QQuickItem>
#include <QTest>

#include "brio/modularity/ioc.h"

#include "framework/accessibility/api/accessibilityapi.h"
#include "framework/accessibility/internal/accessibleapprootobject.h"
#include "framework/accessibility/internal/accessibleiteminterface.h"
#include "framework/accessibility/internal/accessibleobject.h"
#include "framework/accessibility/internal/qaccessibleinterfaceregister.h"
#include "framework/global/api/iapiregister.h"
#include "framework/global/api/jsapiengine.h"
#include "framework/global/tests/apptestutils.h"
#include "framework/ui/qml/Loom/Ui/accessibleitem.h"
#include "framework/ui/qml/Loom/Ui/navigationcontrol.h"

#include "accessibilityrun.h"

using namespace loom;
using namespace loom::accessibility;
using namespace acctest;

namespace {
class DerivedWindow : public QQuickWindow
{
    Q_OBJECT
};

std::shared_ptr<IAccessibleAppRootObject> appRoot()
{
    return brio::modularity::globalIoc()->resolve<IAccessibleAppRootObject>("test");
}
} // namespace

TEST(InterfaceRegister, LaterGettersReplaceEarlierOnesWithAWarning)
{
    AccessibilityRun::instance();
    QAccessibleInterfaceRegister reg;
    EXPECT_FALSE(reg.interfaceGetter("QQuickWindow"));

    int first = 0;
    int second = 0;
    reg.registerInterfaceGetter("QQuickWindow", [&first](QObject*) { ++first; return nullptr; });
    apptest::LogCapture log;
    reg.registerInterfaceGetter("QQuickWindow", [&second](QObject*) { ++second; return nullptr; });
    EXPECT_TRUE(log.contains("!m_interfaceHash.contains(className)"));
    EXPECT_TRUE(log.contains("class name QQuickWindow already register. Will be rewrite"));
    reg.interfaceGetter("QQuickWindow")(nullptr);
    EXPECT_EQ(std::make_pair(first, second), std::make_pair(0, 1));
}

TEST(InterfaceFactory, EveryRegisteredClassReachesItsGetterAndQuickItemsGetAFallback)
{
    AccessibilityRun& run = AccessibilityRun::instance();

    DerivedWindow derived;
    EXPECT_EQ(accessibleInterfaceFactory("DerivedWindow", &derived), nullptr);
    QAccessibleInterface* window = accessibleInterfaceFactory("QQuickWindow", &derived);
    EXPECT_TRUE(dynamic_cast<AccessibleWindowInterface*>(window));
    // Only Qt's cache may delete an interface.
    QAccessible::deleteAccessibleInterface(QAccessible::registerAccessibleInterface(window));
    EXPECT_EQ(accessibleInterfaceFactory("QQuickWindow", qApp), nullptr);

    QObject plain;
    EXPECT_EQ(accessibleInterfaceFactory("QObject", &plain), nullptr);
    EXPECT_EQ(accessibleInterfaceFactory("loom::accessibility::AccessibleAppRootObject", &plain), nullptr);
    {
        apptest::LogCapture log;
        EXPECT_EQ(accessibleInterfaceFactory("loom::accessibility::AccessibleObject", &plain), nullptr);
        EXPECT_TRUE(log.contains("accessibleObject"));
    }

    // Any Qt Quick item, whatever its QML type, is kept out of the tree.
    auto scene = run.load("Item { Rectangle { objectName: 'r' } Text { objectName: 't'; text: 'Hi' } }");
    ASSERT_TRUE(scene);
    for (const char* name : { "r", "t" }) {
        auto* item = scene->findChild<QQuickItem*>(name);
        QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(item);
        ASSERT_TRUE(iface) << name;
        EXPECT_FALSE(iface->isValid()) << name;
        EXPECT_EQ(iface->object(), item);
        EXPECT_EQ(iface->role(), QAccessible::NoRole);
        EXPECT_EQ(iface->childCount(), 0);
        EXPECT_TRUE(iface->text(QAccessible::Name).isEmpty());
    }

    // The register's three classes, through Qt's own lookup.
    EXPECT_TRUE(dynamic_cast<AccessibleWindowInterface*>(QAccessible::queryAccessibleInterface(&derived)));
    EXPECT_TRUE(dynamic_cast<AccessibleAppRootInterface*>(QAccessible::queryAccessibleInterface(appRoot()->qObject())));
    EXPECT_TRUE(dynamic_cast<AccessibleItemInterface*>(
        run.controller()->findItem(run.controller().get()).iface));
}

TEST(AppRoot, KeepsWindowsInOrderAndFollowsTheActivationObserver)
{
    AccessibilityRun& run = AccessibilityRun::instance();
    const auto root = appRoot();
    ASSERT_TRUE(root);
    EXPECT_EQ(root->qObject()->qt_metacast("IAccessibleAppRootObject"), static_cast<void*>(root.get()));
    ASSERT_EQ(root->windowCount(), 1);
    EXPECT_EQ(root->windowAt(0), run.window.get());
    EXPECT_EQ(root->windowAt(-1), nullptr);
    EXPECT_EQ(root->windowAt(1), nullptr);
    EXPECT_EQ(root->childInterface(-1), nullptr);
    EXPECT_EQ(root->childInterface(1), nullptr);

    AccessibleObject objectA(nullptr);
    AccessibleObject objectB(nullptr);
    auto a = std::make_unique<QQuickWindow>();
    auto b = std::make_unique<QQuickWindow>();
    root->registerWindow(a.get(), &objectA);
    root->registerWindow(b.get(), &objectB);
    root->registerWindow(nullptr, &objectB);
    root->registerWindow(b.get(), nullptr);
    {
        apptest::LogCapture log;
        root->registerWindow(a.get(), &objectB);
        EXPECT_TRUE(log.contains("Window already registered"));
    }
    EXPECT_EQ(root->windowCount(), 3);
    EXPECT_EQ(root->accessibleObjectForWindow(a.get()), &objectA);
    root->unregisterWindow(a.get());
    root->unregisterWindow(a.get());
    EXPECT_EQ(root->windowAt(1), b.get());
    // A window that goes without unregistering leaves no dangling entry.
    b.reset();
    EXPECT_EQ(root->windowCount(), 1);
    EXPECT_EQ(root->windowAt(1), nullptr);

    QAccessible::setActive(false);
    EXPECT_FALSE(root->isAccessibilityActive());
    QAccessible::setActive(true);
    EXPECT_TRUE(root->isAccessibilityActive());
    QAccessible::setActive(false);
}

TEST(AppRoot, ItsInterfaceNamesTheApplicationAndFindsTheFocusThroughDialogs)
{
    AccessibilityRun& run = AccessibilityRun::instance();
    QAccessibleInterface* root = QAccessible::queryAccessibleInterface(appRoot()->qObject());
    ASSERT_TRUE(root);
    EXPECT_EQ(root->role(), QAccessible::Application);
    EXPECT_EQ(root->text(QAccessible::Name), QCoreApplication::applicationName());
    EXPECT_EQ(root->text(QAccessible::Description), "");
    EXPECT_EQ(root->parent(), nullptr);
    EXPECT_EQ(root->childCount(), 1);
    QAccessibleInterface* window = root->child(0);
    EXPECT_EQ(window, QAccessible::queryAccessibleInterface(run.window.get()));
    EXPECT_EQ(root->indexOfChild(window), 0);
    EXPECT_EQ(root->indexOfChild(nullptr), -1);
    EXPECT_EQ(root->child(1), nullptr);
    EXPECT_TRUE(root->state().active);

    auto scene = run.load("Item { NavigationSection { id: s; name: 'S'; order: 0 }\n"
                          "  NavigationPanel { id: p; name: 'P'; section: s }\n"
                          "  NavigationControl { objectName: 'c'; name: 'C'; panel: p;\n"
                          "    accessible.role: LMAccessible.Button; accessible.name: 'Open' } }");
    ASSERT_TRUE(scene);

    // A dialog nobody registered, over the main window.
    QQuickWindow dialog;
    dialog.setTransientParent(run.window.get());
    dialog.show();
    dialog.requestActivate();
    QTRY_COMPARE(QGuiApplication::focusWindow(), &dialog);
    EXPECT_EQ(root->focusChild(), window) << "nothing focused in the main window yet";

    ASSERT_TRUE(run.navigation()->requestActivateByName("S", "P", "C"));
    auto* accessible = scene->findChild<ui::NavigationControl*>("c")->accessible();
    EXPECT_EQ(root->focusChild(), run.controller()->findItem(accessible).iface);
    dialog.hide();
    run.navigation()->resetNavigation();
}

TEST(AccessibilityScripts, TheCurrentNameIsForTheFrameworksOwnScriptsOnly)
{
    AccessibilityRun& run = AccessibilityRun::instance();
    const auto apiRegister = brio::modularity::globalIoc()->resolve<loom::api::IApiRegister>("test");
    QJSEngine js;
    loom::api::JsApiEngine own(&js, run.ctx, loom::api::CallerInfo());
    const auto created = apiRegister->createApi("LoomInternal.Accessibility", &own);
    ASSERT_TRUE(created.first);
    EXPECT_TRUE(created.second);
    std::unique_ptr<loom::api::ApiObject> api(created.first);
    QString name;
    QMetaObject::invokeMethod(api.get(), "currentName", Q_RETURN_ARG(QString, name));
    EXPECT_EQ(name, "");

    auto scene = run.load("Item { NavigationSection { id: s; name: 'S'; order: 0 }\n"
                          "  NavigationPanel { id: p; name: 'P'; section: s }\n"
                          "  NavigationControl { name: 'C'; panel: p; accessible.role: LMAccessible.Button;\n"
                          "    accessible.name: 'Record' } }");
    QAccessible::setActive(true);
    ASSERT_TRUE(run.navigation()->requestActivateByName("S", "P", "C"));
    QMetaObject::invokeMethod(api.get(), "currentName", Q_RETURN_ARG(QString, name));
    EXPECT_EQ(name, "Record");
    QAccessible::setActive(false);
    run.navigation()->resetNavigation();

    // Extensions may not read what the user is focused on.
    loom::api::CallerInfo extension;
    extension.path = "/home/user/.local/share/Marigold/extensions/reader";
    extension.uri = "marigold://extensions/reader";
    loom::api::JsApiEngine foreign(&js, run.ctx, extension);
    EXPECT_EQ(apiRegister->createApi("LoomInternal.Accessibility", &foreign).first, nullptr);
}

TEST(AccessibilityScripts, QmlItemsRegisterWhenCompleteAndUnregisterWhenGone)
{
    AccessibilityRun& run = AccessibilityRun::instance();
    const auto controller = run.controller();
    auto root = run.load("Item { property alias panel: panel; property alias button: button\n"
                         "  AccessibleItem { id: panel; role: LMAccessible.Panel; name: 'Transport' }\n"
                         "  AccessibleItem { id: button; accessibleParent: panel; role: LMAccessible.Button;\n"
                         "                   name: 'Play'; enabled: false; focused: true } }");
    ASSERT_TRUE(root);
    auto* panel = root->property("panel").value<ui::AccessibleItem*>();
    auto* button = root->property("button").value<ui::AccessibleItem*>();
    ASSERT_TRUE(panel && button);
    EXPECT_TRUE(controller->contains(panel));
    EXPECT_TRUE(controller->contains(button));
    EXPECT_EQ(controller->findItem(button).iface->parent(), controller->findItem(panel).iface);
    EXPECT_EQ(controller->findItem(button).iface->state().disabled, true);

    root.reset();
    EXPECT_FALSE(controller->contains(panel));
    EXPECT_FALSE(controller->contains(button));
}

#include "accessibilitymodule_tests.moc"
