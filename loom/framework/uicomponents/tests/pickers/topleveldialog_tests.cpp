#include <QQmlComponent>
#include <QQuickWindow>
#include <QWindow>

#include "framework/ui/internal/mainwindow.h"

#include "pickersfixture.h"
#include "topleveldialog.h"

using namespace loom;
using namespace loom::uicomponents;
using namespace uicomponentstest;

namespace {
// The dialog finds its window context through the "ioc_context" property of an ancestor.
std::unique_ptr<QWidget> contextHolder(const brio::modularity::ContextPtr& ctx)
{
    auto holder = std::make_unique<QWidget>();
    holder->setProperty("ioc_context", int(ctx->id));
    return holder;
}
} // namespace

TEST_F(PickersFixture, TopLevelDialogHasNoHelpButtonAndFollowsTheMainWindowOnEveryShow)
{
    auto holder = contextHolder(ctx);
    TopLevelDialog early(holder.get());
    EXPECT_FALSE(early.windowFlags().testFlag(Qt::WindowContextHelpButtonHint));

    // Without a main window service the dialog keeps the parent it had.
    QWindow other;
    early.winId();
    early.windowHandle()->setTransientParent(&other);
    early.show();
    EXPECT_EQ(early.windowHandle()->transientParent(), &other);
    early.hide();

    auto mainWindow = std::make_shared<ui::MainWindow>();
    brio::modularity::contextIoc(ctx)->registerService<ui::IMainWindow>("ui", mainWindow);
    // Before the main window exists the dialog is a top-level window of its own.
    early.show();
    EXPECT_EQ(early.windowHandle()->transientParent(), nullptr);
    early.hide();

    QQmlComponent component(engine->qmlEngine());
    component.setData("import QtQuick\nimport Loom.Ui 1.0\n"
                      "Window { id: root; width: 200; height: 100\n"
                      "  MainWindowBridge { window: root } }",
        QUrl("qrc:/test/Main.qml"));
    std::unique_ptr<QObject> window(component.create());
    ASSERT_TRUE(window) << component.errorString().toStdString();
    ASSERT_EQ(mainWindow->qWindow(), qobject_cast<QWindow*>(window.get()));

    for (int round = 0; round < 2; ++round) {
        early.windowHandle()->setTransientParent(&other);
        early.show();
        EXPECT_EQ(early.windowHandle()->transientParent(), mainWindow->qWindow()) << round;
        early.hide();
    }
    mainWindow->deinit();
}
