#include <gtest/gtest.h>

#include <QColor>
#include <QImage>
#include <QQmlApplicationEngine>
#include <QQmlComponent>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include "brio/modularity/ioc.h"
#include "framework/global/tests/apptestutils.h"
#include "framework/ui/internal/uiengine.h"

#include "../uitestsupport.h"
#include "../xserver.h"

using namespace loom;
using namespace loom::ui;

namespace {
// A window with two items and the window's tool tip provider, in a context of its own.
struct ToolTipScene
{
    ToolTipScene()
    {
        uitest::ensureUiApp();
        ctx = std::make_shared<brio::modularity::Context>();
        ctx->id = 75;
        engine = std::make_unique<UiEngine>(ctx);
        engine->setupRootContext();
        QQmlComponent component(engine->qmlAppEngine());
        component.setData("import QtQuick\nimport QtQuick.Window\nimport Loom.Ui 1.0\n"
                          "Window { width: 400; height: 300; color: 'black'\n"
                          "  Rectangle { objectName: 'a'; x: 150; y: 50; width: 100; height: 30; color: 'red' }\n"
                          "  Rectangle { objectName: 'b'; x: 20; y: 200; width: 60; height: 20; color: 'blue' }\n"
                          "  ToolTipProvider { objectName: 'provider' } }",
            QUrl("qrc:/test/ToolTip.qml"));
        window.reset(qobject_cast<QQuickWindow*>(component.create()));
        EXPECT_TRUE(window) << component.errorString().toStdString();
    }
    ~ToolTipScene()
    {
        window.reset();
        engine.reset();
        brio::modularity::removeContextIoc(ctx);
    }

    QQuickItem* item(const char* name) const { return window->findChild<QQuickItem*>(name); }
    // The loaded popup, or null.
    QObject* popup() const
    {
        auto* loader = window->findChild<QQuickItem*>("provider")->childItems().value(0);
        return loader ? loader->property("item").value<QObject*>() : nullptr;
    }
    void show(const char* target, const QString& title, const QString& description, const QString& shortcut)
    {
        QMetaObject::invokeMethod(engine->tooltip(), "showToolTip", Q_ARG(QQuickItem*, item(target)),
            Q_ARG(QString, title), Q_ARG(QString, description), Q_ARG(QString, shortcut));
    }
    void hide() { QMetaObject::invokeMethod(engine->tooltip(), "hideToolTip"); }
    bool labelVisible(const char* name) const
    {
        auto* label = popup()->findChild<QQuickItem*>(name);
        return label && label->isVisible();
    }

    brio::modularity::ContextPtr ctx;
    std::unique_ptr<UiEngine> engine;
    std::unique_ptr<QQuickWindow> window;
};
} // namespace

TEST(ToolTipProvider, OnePopupFollowsTheAskingItemAndGoesAfterItCloses)
{
    ToolTipScene scene;
    ASSERT_TRUE(scene.window);
    // A hide with nothing shown does nothing.
    scene.hide();
    EXPECT_EQ(scene.popup(), nullptr);

    scene.show("a", "Play", "Starts playback", "Space");
    QPointer<QObject> first = scene.popup();
    ASSERT_TRUE(first);
    EXPECT_TRUE(first->property("visible").toBool());
    EXPECT_EQ(first->property("title").toString(), "Play");
    EXPECT_EQ(first->property("description").toString(), "Starts playback");
    EXPECT_EQ(first->property("shortcut").toString(), "Space");
    EXPECT_TRUE(scene.labelVisible("description"));
    EXPECT_TRUE(scene.labelVisible("shortcut"));

    // A second item before any hide: the same popup, now below it with its texts.
    scene.show("b", "Record", "", "");
    EXPECT_EQ(scene.popup(), first.data());
    EXPECT_EQ(first->property("title").toString(), "Record");
    auto* b = scene.item("b");
    auto* popupParent = first->property("parent").value<QQuickItem*>();
    ASSERT_TRUE(popupParent);
    EXPECT_EQ(popupParent->mapToScene(QPointF(0, 0)), b->mapToScene(QPointF(0, 0)));
    EXPECT_EQ(popupParent->size(), b->size());
    EXPECT_DOUBLE_EQ(first->property("y").toDouble(), b->height());
    // The title alone when the rest is empty.
    EXPECT_TRUE(scene.labelVisible("title"));
    EXPECT_FALSE(scene.labelVisible("description"));
    EXPECT_FALSE(scene.labelVisible("shortcut"));

    // Closed, then unloaded at the end of the turn; the next show makes a fresh popup.
    scene.hide();
    QTRY_VERIFY(first.isNull());
    EXPECT_EQ(scene.popup(), nullptr);
    scene.show("a", "Play", "", "");
    ASSERT_TRUE(scene.popup());
    EXPECT_NE(scene.popup(), first.data());
}

namespace {
// In the child, on the X server: the real service shows the tool tip after its delay, the window is
// grabbed as drawn.
int toolTipScreenshot(const QStringList& args)
{
    ToolTipScene scene;
    if (!scene.window) {
        return 2;
    }
    scene.window->show();
    scene.engine->tooltip()->show(scene.item("a"), "Play", "Starts playback", "Space");
    if (!QTest::qWaitFor([&scene]() { return scene.popup() && scene.popup()->property("opened").toBool(); }, 10000)) {
        return 3;
    }
    QTest::qWait(200);
    return scene.window->grabWindow().save(args.value(0), "PNG") ? 0 : 4;
}

const apptest::ChildRole s_screenshot("tool-tip-screenshot", toolTipScreenshot);

bool isLight(const QColor& c)
{
    return c.red() > 200 && c.green() > 200 && c.blue() > 200;
}
} // namespace

TEST(ToolTipProvider, DrawnBelowItsItemOnAnXServer)
{
    apptest::ensureApp();
    uitest::XServer x;
    ASSERT_TRUE(x.isRunning());
    const QString file = apptest::makeTempDir("tool-tip") + "/window.png";
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    qputenv("QT_QPA_PLATFORM", "xcb");
    qputenv("DISPLAY", x.display().toLocal8Bit());
    const apptest::ChildResult child = apptest::runChild("tool-tip-screenshot", { file }, apptest::testHome(), 60000);
    qputenv("QT_QPA_PLATFORM", platform);
    ASSERT_EQ(child.exitCode, 0) << child.output.toStdString();

    const QImage shot(file);
    ASSERT_FALSE(shot.isNull());
    const qreal dpr = shot.devicePixelRatio();
    auto at = [&shot, dpr](int px, int py) { return shot.pixelColor(int(px * dpr), int(py * dpr)); };
    EXPECT_EQ(at(200, 65), QColor(Qt::red)) << "the item";
    EXPECT_TRUE(isLight(at(200, 84))) << "the tool tip just below the item";
    EXPECT_EQ(at(200, 40), QColor(Qt::black)) << "nothing above it";
    EXPECT_EQ(at(20, 90), QColor(Qt::black)) << "nor far beside it";
}
