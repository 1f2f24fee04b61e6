#include <gtest/gtest.h>

#include <memory>

#include <QQmlApplicationEngine>
#include <QQmlComponent>
#include <QSignalSpy>

#include "brio/modularity/ioc.h"
#include "framework/ui/internal/dragcontroller.h"
#include "framework/ui/internal/uiengine.h"
#include "framework/ui/internal/windowscontroller.h"
#include "framework/ui/qml/Loom/Ui/qmldrag.h"
#include "framework/ui/qml/Loom/Ui/windowsmodel.h"

#include "../uitestsupport.h"

using namespace loom;
using namespace loom::ui;

namespace {
class DragAndWindowsModelTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        uitest::ensureUiApp();
        ctx = std::make_shared<brio::modularity::Context>();
        ctx->id = 75;
        auto* ioc = brio::modularity::contextIoc(ctx);
        ioc->registerService<IDragController>("ui", dragController);
        ioc->registerService<IWindowsController>("ui", windowsController);
        engine = std::make_unique<UiEngine>(ctx);
        engine->setupRootContext();
    }
    void TearDown() override
    {
        root.reset();
        engine.reset();
        brio::modularity::removeContextIoc(ctx);
    }

    void load(const QByteArray& body)
    {
        QQmlComponent component(engine->qmlAppEngine());
        component.setData("import QtQuick\nimport Loom.Ui 1.0\n" + body, QUrl("qrc:/test/Drag.qml"));
        root.reset(component.create());
        ASSERT_TRUE(root) << component.errorString().toStdString();
    }

    brio::modularity::ContextPtr ctx;
    std::shared_ptr<DragController> dragController = std::make_shared<DragController>();
    std::shared_ptr<WindowsController> windowsController = std::make_shared<WindowsController>();
    std::unique_ptr<UiEngine> engine;
    std::unique_ptr<QObject> root;
};
} // namespace

TEST_F(DragAndWindowsModelTest, AttachedDragHandsItsSharedDataOnce)
{
    load("Item { objectName: 'source'; CppDrag.mimeData: { 'text/plain': 'clip 1' } }");
    auto* drag = qobject_cast<QmlDrag*>(qmlAttachedPropertiesObject<QmlDrag>(root.get(), false));
    ASSERT_TRUE(drag);
    EXPECT_EQ(drag->parent(), root.get());
    EXPECT_EQ(drag->mimeData().value("text/plain"), QVariant(QByteArray("clip 1")));

    QSignalSpy active(drag, &QmlDrag::activeChanged);
    QSignalSpy data(drag, &QmlDrag::mimeDataChanged);
    drag->setActive(true);
    drag->setActive(true);
    EXPECT_EQ(active.count(), 1);
    const std::shared_ptr<DragData> handed = dragController->currentData();
    ASSERT_TRUE(handed);

    // Formats add up; the controller sees later writes through the shared data.
    drag->setMimeData({ { "application/x-marigold-clip", QByteArray("7") } });
    drag->setMimeData({});
    EXPECT_EQ(data.count(), 2);
    EXPECT_EQ(handed->mimeData.formats().size(), 2);
    EXPECT_EQ(handed->mimeData.data("application/x-marigold-clip"), "7");

    drag->setActive(false);
    EXPECT_EQ(active.count(), 2);
    EXPECT_EQ(dragController->currentData(), handed);
    root.reset();
    EXPECT_EQ(dragController->currentData(), handed);
}

TEST_F(DragAndWindowsModelTest, WindowsModelSignalsOnlyItsOwnChanges)
{
    load("Item { property alias a: a; property alias b: b\n"
         "  WindowsModel { id: a } WindowsModel { id: b } }");
    auto* a = root->property("a").value<WindowsModel*>();
    auto* b = root->property("b").value<WindowsModel*>();
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->mainWindowTitleBarMoveArea(), QRect());

    QSignalSpy aChanges(a, &WindowsModel::mainWindowTitleBarMoveAreaChanged);
    QSignalSpy bChanges(b, &WindowsModel::mainWindowTitleBarMoveAreaChanged);
    a->setMainWindowTitleBarMoveArea(QRect(0, 0, 400, 30));
    a->setMainWindowTitleBarMoveArea(QRect(0, 0, 400, 30));
    ASSERT_EQ(aChanges.count(), 1);
    EXPECT_EQ(aChanges.at(0).at(0).toRect(), QRect(0, 0, 400, 30));
    EXPECT_EQ(bChanges.count(), 0);
    EXPECT_EQ(b->mainWindowTitleBarMoveArea(), QRect(0, 0, 400, 30));
}
