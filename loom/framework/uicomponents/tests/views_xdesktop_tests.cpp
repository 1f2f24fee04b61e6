#include <gtest/gtest.h>

#include <map>

#include <QCursor>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QScreen>
#include <QTest>

#include "framework/global/modularity/qmlioccontext.h"
#include "framework/global/tests/apptestutils.h"
#include "framework/interactive/internal/interactive.h"
#include "framework/ui/internal/mainwindow.h"
#include "framework/ui/internal/windowscontroller.h"
#include "framework/ui/view/mainwindowbridge.h"
#include "framework/uicomponents/qml/Loom/UiComponents/dialogview.h"
#include "framework/uicomponents/qml/Loom/UiComponents/menuview.h"
#include "framework/uicomponents/qml/Loom/UiComponents/windowplacement.h"

#include "xdesktop.h"

using namespace loom;
using namespace loom::uicomponents;

namespace {
const QByteArray SCENE = R"(
import QtQuick
import Loom.UiComponents 1.0
Rectangle {
    width: 800; height: 600; color: "#202020"
    Rectangle { id: button; objectName: "button"; x: 20; y: 20; width: 120; height: 30; color: "#e0e0e0" }
    Rectangle { id: rightButton; objectName: "rightButton"; x: 760; y: 300; width: 30; height: 30; color: "#e0e0e0" }

    property MenuView menu: MenuView {
        id: menu; parent: button; y: 30; desiredWidth: 200; desiredHeight: 150
        contentItem: Rectangle {
            implicitWidth: menu.contentWidth + 2 * menu.padding; implicitHeight: menu.contentHeight + 2 * menu.padding
            color: "#3060c0"
            Rectangle { id: row; objectName: "row"; x: 8; y: 68; width: 200; height: 30; color: "#5080e0" }
        }
    }
    property MenuView submenu: MenuView {
        id: submenu; parent: row; y: 30; desiredWidth: 180; desiredHeight: 120
        contentItem: Rectangle {
            implicitWidth: submenu.contentWidth + 2 * submenu.padding
            implicitHeight: submenu.contentHeight + 2 * submenu.padding
            color: "#c03060"
        }
    }
    property PopupView popup: PopupView {
        id: popup; parent: rightButton
        contentItem: Item {
            implicitWidth: 500; implicitHeight: 140; width: 500; height: 140
            Rectangle { x: 0; y: 12; width: 500; height: 128; color: "#30a050" }
            Rectangle { objectName: "arrow"; x: popup.arrowX - 6; y: 0; width: 12; height: 12; color: "#f0e020" }
        }
    }
    property DialogView dialog: DialogView {
        id: dialog; title: "Centred"; contentWidth: 400; contentHeight: 300
        contentItem: Rectangle { implicitWidth: 400; implicitHeight: 300; color: "#a040c0" }
    }
}
)";

QString rectText(const QRect& r)
{
    return QString("%1,%2,%3,%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

QString pointText(const QPoint& p)
{
    return QString("%1,%2").arg(p.x()).arg(p.y());
}

QString colorAt(const QImage& shot, const QPoint& p)
{
    return shot.pixelColor(p).name();
}

// In the child, on the private desktop: the main window with its services, then a menu with its submenu,
// a popup with its arrow near the screen's edge and a dialog over the main window, each photographed.
int runViews(const QStringList& args)
{
    qputenv("QT_QPA_PLATFORM", "xcb");
    int argc = 1;
    char arg0[] = "views";
    char* argv[] = { arg0, nullptr };
    QGuiApplication app(argc, argv);
    const QString resultsPath = args.value(0);
    const QString shotsDir = args.value(1);
    std::map<QString, QString> results;

    auto ctx = std::make_shared<brio::modularity::Context>();
    ctx->id = 2001;
    auto* ioc = brio::modularity::contextIoc(ctx);
    auto windows = std::make_shared<ui::WindowsController>();
    auto mainWindow = std::make_shared<ui::MainWindow>();
    auto interactiveService = std::make_shared<interactive::Interactive>(ctx);
    ioc->registerService<ui::IWindowsController>("test", windows);
    ioc->registerService<ui::IMainWindow>("test", mainWindow);
    ioc->registerService<IInteractive>("test", interactiveService);

    QQmlEngine engine;
    auto* marker = new QmlIoCContext(&engine);
    marker->ctx = ctx;
    engine.rootContext()->setContextProperty("ioc_context", QVariant::fromValue(marker));

    QQmlComponent component(&engine);
    component.setData(SCENE, QUrl("qrc:/test/Scene.qml"));
    std::unique_ptr<QObject> root(component.create());
    if (!root) {
        QFile(resultsPath + ".error").open(QIODevice::WriteOnly);
        fprintf(stderr, "%s\n", qPrintable(component.errorString()));
        return 2;
    }
    QQuickView main(&engine, nullptr);
    main.setContent(QUrl(), nullptr, root.get());
    main.setGeometry(100, 100, 800, 600);
    main.setTitle("Main");
    main.show();
    (void)QTest::qWaitForWindowActive(&main, 5000);
    ui::MainWindowBridge bridge;
    QQmlEngine::setContextForObject(&bridge, engine.rootContext());
    bridge.setWindow(&main);

    auto shoot = [&](const QString& name) {
        QTest::qWait(600);
        const QImage shot = QGuiApplication::primaryScreen()->grabWindow(0).toImage();
        shot.save(shotsDir + "/" + name + ".png", "PNG");
        return shot;
    };

    auto* button = root->findChild<QQuickItem*>("button");
    auto* menu = root->property("menu").value<MenuView*>();
    auto* submenu = root->property("submenu").value<MenuView*>();
    auto* row = menu->contentItem()->findChild<QQuickItem*>("row");
    // The pointer rests where the user clicked, then on the row that opens the submenu: a window losing the
    // focus with the pointer outside closes.
    QCursor::setPos(button->mapToGlobal(QPointF(10, 10)).toPoint());
    menu->open();
    (void)QTest::qWaitForWindowExposed(menu->window(), 5000);
    QTest::qWait(200);
    QCursor::setPos(row->mapToGlobal(QPointF(20, 10)).toPoint());
    submenu->open();
    (void)QTest::qWaitForWindowExposed(submenu->window(), 5000);
    const QImage menuShot = shoot("menu-with-submenu");
    results["menusOpen"] = QString("%1%2").arg(menu->isOpened()).arg(submenu->isOpened());
    results["button"] = pointText(button->mapToGlobal(QPointF(0, 0)).toPoint());
    results["menu"] = rectText(menu->window()->geometry());
    results["menuPosition"] = QString::number(menu->popupPosition());
    results["row"] = pointText(row->mapToGlobal(QPointF(0, 0)).toPoint());
    results["submenu"] = rectText(submenu->window()->geometry());
    results["submenuTransient"] = submenu->window()->transientParent() == menu->window() ? "menu" : "other";
    results["menuColor"] = colorAt(menuShot, menu->window()->geometry().center());
    results["submenuColor"] = colorAt(menuShot, submenu->window()->geometry().center());
    submenu->close(false);
    menu->close(false);

    auto* rightButton = root->findChild<QQuickItem*>("rightButton");
    auto* popup = root->property("popup").value<PopupView*>();
    QCursor::setPos(rightButton->mapToGlobal(QPointF(10, 10)).toPoint());
    popup->open();
    (void)QTest::qWaitForWindowExposed(popup->window(), 5000);
    const QImage popupShot = shoot("popup-with-arrow");
    results["popupOpen"] = QString::number(popup->isOpened());
    const QPoint parentPos = rightButton->mapToGlobal(QPointF(0, 0)).toPoint();
    results["rightButton"] = pointText(parentPos);
    results["popup"] = rectText(popup->window()->geometry());
    results["arrowX"] = QString::number(popup->arrowX());
    results["arrowColor"] = colorAt(popupShot, popup->window()->geometry().topLeft() + QPoint(popup->arrowX(), 6));
    results["screen0"] = rectText(QGuiApplication::screens().value(0)->availableGeometry());
    popup->close(false);

    auto* dialog = root->property("dialog").value<DialogView*>();
    dialog->show();
    (void)QTest::qWaitForWindowExposed(dialog->window(), 5000);
    QTest::qWait(300);
    const QImage dialogShot = shoot("centred-dialog");
    results["main"] = rectText(main.geometry());
    results["margins"] = rectText(QRect(dialog->window()->frameMargins().left(), dialog->window()->frameMargins().top(),
        dialog->window()->frameMargins().right(), dialog->window()->frameMargins().bottom()));
    results["dialog"] = rectText(dialog->window()->geometry());
    // Before its first showing a window has no frame yet; the main window's frame stands in for it.
    results["dialogExpected"] = rectText(centredDialogContent(main.screen()->availableGeometry(), main.geometry(),
        main.frameMargins(), QSize(400, 300)));
    results["dialogTransient"] = dialog->window()->transientParent() == &main ? "main" : "other";
    results["dialogModality"] = QString::number(dialog->window()->modality());
    results["dialogColor"] = colorAt(dialogShot, dialog->window()->geometry().center());
    results["registered"] = QString::number(windows->windowIds().size());
    dialog->hide();
    QTest::qWait(300);
    results["focusBack"] = QGuiApplication::focusWindow() == &main ? "main" : "other";

    // With the main window running off the screen's right edge: pushed back onto the screen.
    main.setGeometry(QGuiApplication::primaryScreen()->geometry().right() - 500, 100, 800, 600);
    QTest::qWait(400);
    dialog->show();
    (void)QTest::qWaitForWindowExposed(dialog->window(), 5000);
    QTest::qWait(300);
    results["screen"] = rectText(QGuiApplication::primaryScreen()->availableGeometry());
    results["dialogAtEdge"] = rectText(dialog->window()->frameGeometry());
    results["dialogAtEdgeContent"] = rectText(dialog->window()->geometry());
    results["marginsAtEdge"] = rectText(QRect(dialog->window()->frameMargins().left(), dialog->window()->frameMargins().top(),
        dialog->window()->frameMargins().right(), dialog->window()->frameMargins().bottom()));
    dialog->hide();

    QFile out(resultsPath);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Text)) {
        return 3;
    }
    for (const auto& [key, value] : results) {
        out.write((key + "=" + value + "\n").toUtf8());
    }
    root.reset();
    return 0;
}

const apptest::ChildRole s_views("uicomponents-views", runViews);

QRect parseRect(const QString& text)
{
    const QStringList parts = text.split(',');
    return parts.size() == 4 ? QRect(parts[0].toInt(), parts[1].toInt(), parts[2].toInt(), parts[3].toInt()) : QRect();
}

QPoint parsePoint(const QString& text)
{
    const QStringList parts = text.split(',');
    return parts.size() == 2 ? QPoint(parts[0].toInt(), parts[1].toInt()) : QPoint();
}
} // namespace

TEST(ViewsOnADesktopTest, MenusPopupsAndDialogsInRealWindows)
{
    apptest::ensureApp();
    uicomponentstest::XDesktop desktop;
    ASSERT_TRUE(desktop.isRunning());

    // Kept beside the test binary for a look after the run.
    const QString shots = QCoreApplication::applicationDirPath() + "/screenshots";
    QDir().mkpath(shots);
    const QString resultsPath = apptest::makeTempDir("views") + "/results.txt";
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    const QByteArray display = qgetenv("DISPLAY");
    qputenv("QT_QPA_PLATFORM", "xcb");
    qputenv("DISPLAY", desktop.display().toLocal8Bit());
    // The X client's GL driver leaks from a module it unloads, which no suppression can name; the same views
    // are leak-checked in the offscreen tests.
    const QByteArray asan = qgetenv("ASAN_OPTIONS");
    qputenv("ASAN_OPTIONS", asan + ":detect_leaks=0");
    const apptest::ChildResult child = apptest::runChild("uicomponents-views", { resultsPath, shots }, apptest::testHome(), 90000);
    qputenv("QT_QPA_PLATFORM", platform);
    qputenv("DISPLAY", display);
    qputenv("ASAN_OPTIONS", asan);
    ASSERT_EQ(child.exitCode, 0) << child.output.toStdString();

    std::map<QString, QString> r;
    QFile file(resultsPath);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly | QIODevice::Text));
    for (const QByteArray& line : file.readAll().split('\n')) {
        const qsizetype eq = line.indexOf('=');
        if (eq > 0) {
            r[QString::fromUtf8(line.left(eq))] = QString::fromUtf8(line.mid(eq + 1));
        }
    }

    // The menu opens below its button, its window the padding left of it; the submenu level with its row, on
    // the row's right, transient for the menu.
    EXPECT_EQ(r["menusOpen"], "11");
    const QPoint button = parsePoint(r["button"]);
    const QRect menu = parseRect(r["menu"]);
    EXPECT_EQ(menu.topLeft(), button + QPoint(-8, 30));
    EXPECT_EQ(menu.size(), QSize(216, 166));
    EXPECT_EQ(r["menuPosition"], QString::number(PopupPosition::Bottom));
    const QPoint row = parsePoint(r["row"]);
    const QRect submenu = parseRect(r["submenu"]);
    EXPECT_EQ(submenu.topLeft(), QPoint(row.x() + 200 - 8, row.y() - 4));
    EXPECT_EQ(r["submenuTransient"], "menu");
    EXPECT_EQ(r["submenuColor"], "#c03060");
    EXPECT_NE(r["menuColor"], "#202020");

    // The popup is kept on the screen: pushed left to end at its right edge, the arrow still over the button.
    const QRect screen0 = parseRect(r["screen0"]);
    const QRect popup = parseRect(r["popup"]);
    const QPoint rightButton = parsePoint(r["rightButton"]);
    EXPECT_EQ(popup.left() + popup.width(), screen0.left() + screen0.width());
    EXPECT_EQ(popup.top(), rightButton.y() + 30);
    EXPECT_EQ(popup.left() + r["arrowX"].toInt(), rightButton.x() + 15);
    EXPECT_EQ(r["popupOpen"], "1");
    EXPECT_EQ(r["arrowColor"], "#f0e020");

    // The dialog is centred, frame included, over the main window: modal, transient for it, registered while
    // shown, and the focus goes back to the main window afterwards.
    const QRect margins = parseRect(r["margins"]);
    EXPECT_GT(margins.y(), 0) << "openbox gives the dialog a title bar";
    EXPECT_EQ(r["dialog"], r["dialogExpected"]) << r["dialog"].toStdString() << " vs " << r["dialogExpected"].toStdString() << " main " << r["main"].toStdString() << " margins " << r["margins"].toStdString();
    EXPECT_EQ(r["dialogTransient"], "main");
    EXPECT_EQ(r["dialogModality"], QString::number(Qt::ApplicationModal));
    EXPECT_EQ(r["dialogColor"], "#a040c0");
    EXPECT_EQ(r["registered"], "2") << "the main window and the dialog";
    EXPECT_EQ(r["focusBack"], "main");

    const QRect screen = parseRect(r["screen"]);
    const QRect atEdge = parseRect(r["dialogAtEdge"]);
    EXPECT_TRUE(screen.contains(atEdge)) << r["dialogAtEdge"].toStdString() << " in " << r["screen"].toStdString()
                                         << " content " << r["dialogAtEdgeContent"].toStdString() << " margins "
                                         << r["marginsAtEdge"].toStdString();
    EXPECT_EQ(atEdge.right(), screen.right());
}
