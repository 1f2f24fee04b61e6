#include <QDropEvent>
#include <QGuiApplication>
#include <QMimeData>
#include <QQmlApplicationEngine>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQuickWindow>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include "framework/global/modularity/qmlioccontext.h"
#include "framework/ui/internal/dragcontroller.h"
#include "framework/ui/internal/mainwindow.h"
#include "framework/ui/internal/uiconfiguration.h"
#include "framework/ui/internal/uicontextconfiguration.h"
#include "framework/ui/internal/uiengine.h"
#include "framework/ui/internal/windowscontroller.h"
#include "framework/ui/view/mainwindowbridge.h"
#include "framework/ui/view/widgetdialog.h"

#include "uitestsupport.h"

using namespace loom;
using namespace loom::ui;

namespace {
// One window context with the window services the bridge reaches, as the UI module registers them.
struct WindowContext
{
    explicit WindowContext(uint16_t id)
    {
        uitest::ensureUiApp();
        ctx = std::make_shared<brio::modularity::Context>();
        ctx->id = id;
        auto* ioc = brio::modularity::contextIoc(ctx);
        ioc->registerService<IMainWindow>("ui", mainWindow);
        ioc->registerService<IWindowsController>("ui", windowsController);
        engine = std::make_shared<UiEngine>(ctx);
        engine->setupRootContext();
    }

    ~WindowContext()
    {
        engine.reset();
        brio::modularity::removeContextIoc(ctx);
    }

    // The main window as the application's QML declares it.
    QQuickWindow* loadWindow()
    {
        QQmlComponent component(engine->qmlAppEngine());
        component.setData("import QtQuick\nimport Loom.Ui 1.0\n"
                          "Window { id: root; width: 200; height: 100\n"
                          "  property alias bridge: bridge\n"
                          "  MainWindowBridge { id: bridge; window: root } }",
            QUrl("qrc:/test/Main.qml"));
        QObject* object = component.create();
        EXPECT_TRUE(object) << component.errorString().toStdString();
        return qobject_cast<QQuickWindow*>(object);
    }

    brio::modularity::ContextPtr ctx;
    std::shared_ptr<MainWindow> mainWindow = std::make_shared<MainWindow>();
    std::shared_ptr<WindowsController> windowsController = std::make_shared<WindowsController>();
    std::shared_ptr<UiEngine> engine;
};

struct FullScreenCounter : public brio::async::Asyncable
{
    int count = 0;
};
} // namespace

TEST(MainWindowTest, WithoutABridgeEverythingIsNull)
{
    MainWindow mainWindow;
    EXPECT_EQ(mainWindow.qWindow(), nullptr);
    EXPECT_EQ(mainWindow.screen(), nullptr);
    EXPECT_FALSE(mainWindow.isFullScreen());
    mainWindow.requestShowOnFront();
    mainWindow.requestShowOnBack();
    mainWindow.toggleFullScreen();
    EXPECT_FALSE(mainWindow.isFullScreen());
}

TEST(MainWindowTest, QmlBridgeHandsTheWindowToTheServices)
{
    WindowContext context(41);
    QQuickWindow* window = context.loadWindow();
    ASSERT_TRUE(window);
    auto* bridge = window->property("bridge").value<MainWindowBridge*>();
    ASSERT_TRUE(bridge);

    EXPECT_EQ(context.mainWindow->qWindow(), window);
    EXPECT_EQ(context.mainWindow->screen(), window->screen());
    EXPECT_EQ(context.windowsController->windowIds(), std::vector<WId> { window->winId() });

    // A second window is refused; the first stays, and only its id is registered.
    QSignalSpy windowChanged(bridge, &MainWindowBridge::windowChanged);
    QWindow other;
    loom::apptest::LogCapture log;
    bridge->setWindow(&other);
    EXPECT_TRUE(log.contains("Window for this MainWindowBridge is already set. Refusing to set it again."));
    EXPECT_EQ(windowChanged.count(), 0);
    EXPECT_EQ(bridge->window(), window);
    EXPECT_EQ(context.windowsController->windowIds().size(), 1u);

    // A second bridge is refused by the service.
    MainWindowBridge second;
    context.mainWindow->init(&second);
    EXPECT_TRUE(log.contains("ASSERT FAILED"));
    EXPECT_TRUE(log.contains("MainWindowBridge is already set. Refusing to set it again."));
    EXPECT_EQ(context.mainWindow->qWindow(), window);

    // The file path is announced only when it changes; the modified state is not kept here.
    QSignalSpy pathChanged(bridge, &MainWindowBridge::filePathChanged);
    bridge->setProperty("filePath", "/tmp/song.mgp3");
    bridge->setProperty("filePath", "/tmp/song.mgp3");
    EXPECT_EQ(pathChanged.count(), 1);
    EXPECT_EQ(window->filePath(), "/tmp/song.mgp3");
    QSignalSpy modifiedChanged(bridge, &MainWindowBridge::fileModifiedChanged);
    bridge->setProperty("fileModified", true);
    EXPECT_FALSE(bridge->property("fileModified").toBool());
    EXPECT_EQ(modifiedChanged.count(), 0);

    // Full screen by any means is seen by the service, and toggling back restores maximized.
    FullScreenCounter counter;
    context.mainWindow->isFullScreenChanged().onReceive(&counter, [&counter]() { ++counter.count; });
    window->setWindowStates(Qt::WindowMaximized);
    context.mainWindow->toggleFullScreen();
    QTRY_VERIFY_WITH_TIMEOUT(context.mainWindow->isFullScreen(), 2000);
    EXPECT_EQ(counter.count, 1);
    context.mainWindow->toggleFullScreen();
    QTRY_VERIFY_WITH_TIMEOUT(!context.mainWindow->isFullScreen(), 2000);
    EXPECT_TRUE(window->windowStates() & Qt::WindowMaximized);
    EXPECT_EQ(counter.count, 2);

    bridge->showMinimizedWithSavePreviousState();
    EXPECT_TRUE(window->windowStates() & Qt::WindowMinimized);
    EXPECT_TRUE(window->windowStates() & Qt::WindowMaximized);

    // The bridge goes with the window, and the service forgets it.
    delete window;
    EXPECT_EQ(context.mainWindow->qWindow(), nullptr);
}

TEST(WindowsControllerTest, RecordsEachIdOnce)
{
    uitest::ensureUiApp();
    WindowsController controller;
    loom::apptest::LogCapture log;
    controller.regWindow(7);
    controller.regWindow(7);
    EXPECT_EQ(controller.windowIds(), std::vector<WId> { 7 });
    EXPECT_TRUE(log.contains("!loom::contains(m_windowsIds, winId)"));

    controller.unregWindow(8);
    EXPECT_TRUE(log.contains("loom::contains(m_windowsIds, winId)"));
    controller.regWindow(9);
    controller.unregWindow(7);
    controller.regWindow(7);
    EXPECT_EQ(controller.windowIds(), (std::vector<WId> { 9, 7 }));

    EXPECT_TRUE(controller.windowTitleBarMoveArea().isNull());
    controller.setWindowTitleBarMoveArea(QRect(1, 2, 3, 4));
    EXPECT_EQ(controller.windowTitleBarMoveArea(), QRect(1, 2, 3, 4));
}

TEST(DragControllerTest, PrefersTheEventsOwnData)
{
    uitest::ensureUiApp();

    DragController controller;
    EXPECT_EQ(controller.mimeData(nullptr), nullptr);
    EXPECT_FALSE(controller.currentData());

    auto data = std::make_shared<DragData>();
    controller.setCurrentData(data);
    data->mimeData.setText("later");
    EXPECT_EQ(controller.mimeData(nullptr)->text(), "later");

    QMimeData delivered;
    delivered.setText("delivered");
    QDropEvent withData(QPointF(), Qt::CopyAction, &delivered, Qt::NoButton, Qt::NoModifier);
    EXPECT_EQ(controller.mimeData(&withData), &delivered);
    QDropEvent withoutData(QPointF(), Qt::CopyAction, nullptr, Qt::NoButton, Qt::NoModifier);
    EXPECT_EQ(controller.mimeData(&withoutData), &data->mimeData);
}

TEST(UiContextConfigurationTest, ScreenMetrics)
{
    uitest::ensureUiApp();
    const auto configuration = brio::modularity::globalIoc()->resolve<IUiConfiguration>("ui");
    ASSERT_TRUE(configuration);
    configuration->setCustomPhysicalDpi(std::nullopt);

    // No main window in the context: the primary screen.
    auto bare = std::make_shared<brio::modularity::Context>();
    bare->id = 51;
    UiContextConfiguration primary(bare);
    QScreen* screen = QGuiApplication::primaryScreen();
    ASSERT_TRUE(screen);
    EXPECT_EQ(primary.logicalDpi(), screen->logicalDotsPerInch());
    EXPECT_EQ(primary.devicePixelRatio(), screen->devicePixelRatio());

    // A main window whose bridge has no window yet: no screen.
    WindowContext context(52);
    UiContextConfiguration windowless(context.ctx);
    EXPECT_EQ(windowless.devicePixelRatio(), 1.0);
    EXPECT_EQ(windowless.logicalDpi(), 96.0);
    EXPECT_EQ(windowless.physicalDpi(), 96.0);

    configuration->setCustomPhysicalDpi(120.0);
    EXPECT_EQ(windowless.physicalDpi(), 120.0);
    EXPECT_EQ(primary.physicalDpi(), 120.0);
    configuration->setCustomPhysicalDpi(std::nullopt);
    brio::modularity::removeContextIoc(bare);
}

TEST(WidgetDialogTest, FindsItsWindowContextFromItsOpener)
{
    uitest::ensureUiApp();
    QWidget opener;
    opener.setProperty("ioc_context", 42);
    ui::WidgetDialog dialog(&opener);
    ASSERT_TRUE(dialog.iocContext());
    EXPECT_EQ(dialog.iocContext()->id, 42);
    EXPECT_EQ(qobject_cast<brio::modularity::Contextable*>(&dialog), &dialog);
    EXPECT_TRUE(dialog.inherits("loom::ui::WidgetDialog"));
}
