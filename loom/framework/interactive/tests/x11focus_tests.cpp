// Real dialog windows on an X server of their own, managed by openbox: focus given the way a user
// gives it, by clicking into a window, reorders the interactive stack.
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QProcess>
#include <QScreen>
#include <QThread>
#include <QTimer>
#include <QWindow>

#include "brio/async/threadqueuepool.h"
#include "framework/ui/tests/xserver.h"

#include "fixture.h"

using namespace loom;
using namespace loom::interactive;
using namespace interactivetest;
using brio::async::Promise;

namespace {
TestDialog* dialogTitled(const QString& title)
{
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* dialog = qobject_cast<TestDialog*>(widget);
            dialog && dialog->isVisible() && dialog->title() == title) {
            return dialog;
        }
    }
    return nullptr;
}

// A left click at a point of the screen, through the X server's test extension.
bool clickAt(const QPoint& global)
{
    return QProcess::execute(
               "xdotool", { "mousemove", QString::number(global.x()), QString::number(global.y()), "click", "1" })
        == 0;
}

void settle(int ms)
{
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < ms) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(5);
    }
}
} // namespace

TEST(InteractiveOnX11, ClickingIntoADialogWindowBringsItsEntryToTheTop)
{
    uitest::XServer x;
    ASSERT_TRUE(x.isRunning()) << "Xvfb did not start";
    qputenv("DISPLAY", x.display().toLocal8Bit());
    qputenv("QT_QPA_PLATFORM", "xcb");
    QProcess wm;
    wm.start("openbox", { "--sm-disable" });
    ASSERT_TRUE(wm.waitForStarted(5000)) << "openbox did not start";

    int argc = 1;
    char name[] = "loom_interactive_x11_tests";
    char* argv[] = { name, nullptr };
    auto app = std::make_unique<QApplication>(argc, argv);
    ASSERT_EQ(QGuiApplication::platformName(), "xcb");
    QTimer queue;
    const auto mainThread = std::this_thread::get_id();
    QObject::connect(
        &queue, &QTimer::timeout, [mainThread]() { brio::async::threadQueuePool().processMessages(mainThread); });
    queue.start(1);
    settle(500);
    ASSERT_EQ(wm.state(), QProcess::Running);

    uriRegister();
    auto ctx = std::make_shared<brio::modularity::Context>();
    ctx->id = 31;
    auto service = std::make_unique<Interactive>(ctx);
    brio::async::Asyncable receiver;
    std::vector<Uri> announced;
    service->currentUriChanged().onReceive(&receiver, [&](const Uri& uri) { announced.push_back(uri); });
    {
        Watchdog watchdog(nullptr, 60000);

        // Three dialogs of one class: their windows carry the same object name.
        const QStringList titles = { "Alpha", "Beta", "Gamma" };
        std::vector<Promise<Val>> promises;
        for (const QString& title : titles) {
            promises.push_back(service->open(
                UriQuery(TEST_DIALOG).withParam("modal", Val("false")).withParam("title", Val(title.toStdString()))));
        }
        ASSERT_TRUE(waitFor([&] { return service->stack().size() == 3; }, 20000));
        std::map<QString, TestDialog*> dialogs;
        for (int i = 0; i < titles.size(); ++i) {
            dialogs[titles[i]] = dialogTitled(titles[i]);
            ASSERT_TRUE(dialogs[titles[i]]) << titles[i].toStdString();
            dialogs[titles[i]]->move(30 + 420 * i, 60);
        }
        ASSERT_TRUE(waitFor(
            [&] {
                for (const auto& [title, dialog] : dialogs) {
                    if (!dialog->windowHandle() || !dialog->windowHandle()->isExposed()) {
                        return false;
                    }
                }
                return true;
            },
            20000));
        settle(800);
        ASSERT_EQ(service->topWindow(), dialogs["Gamma"]->windowHandle());

        // The test dialog as a user sees it, with the title it was opened with.
        const QImage shot = QGuiApplication::primaryScreen()->grabWindow(0).toImage();
        const QString shotPath = QDir(MG_INTERACTIVE_SCREENSHOTS).filePath("testdialog-titles.png");
        QDir().mkpath(MG_INTERACTIVE_SCREENSHOTS);
        EXPECT_TRUE(shot.save(shotPath)) << shotPath.toStdString();
        const QRect alpha = dialogs["Alpha"]->frameGeometry();
        const QRgb background = shot.pixel(1270, 790);
        bool drawn = false;
        for (int y = alpha.top() + 5; y < alpha.bottom() && !drawn; y += 7) {
            drawn = shot.pixel(alpha.center().x(), y) != background;
        }
        EXPECT_TRUE(drawn) << "the dialog is not on the screen";
        EXPECT_EQ(dialogs["Alpha"]->findChild<QLabel*>("labelTestParam")->text(), "Alpha");

        // Clicking the middle dialog brings exactly that one up, not another of its class.
        for (const QString& title : { QString("Beta"), QString("Alpha"), QString("Gamma") }) {
            announced.clear();
            QLabel* label = dialogs[title]->findChild<QLabel*>("label");
            ASSERT_TRUE(clickAt(label->mapToGlobal(label->rect().center()))) << "xdotool failed";
            EXPECT_TRUE(waitFor([&] { return service->topWindow() == dialogs[title]->windowHandle(); }, 10000))
                << title.toStdString();
            EXPECT_FALSE(announced.empty()) << title.toStdString();
            EXPECT_EQ(QGuiApplication::focusWindow(), dialogs[title]->windowHandle()) << title.toStdString();
        }

        EXPECT_EQ(service->closeAllDialogsSync().code(), 3);
        EXPECT_TRUE(service->stack().empty());
        settle(50);
    }
    service.reset();
    settle(50);
    app.reset();
    wm.terminate();
    wm.waitForFinished(3000);
}
