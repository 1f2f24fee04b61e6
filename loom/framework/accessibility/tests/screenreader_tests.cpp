#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QQuickItem>
#include <QTimer>

#include "framework/global/tests/apptestutils.h"
#include "framework/ui/tests/xserver.h"

#include "accessibilityrun.h"

using namespace loom;
using namespace acctest;

// A real screen reader's path: the application on a private X server with Qt's AT-SPI bridge on, read
// by the AT-SPI Python client over the session's accessibility bus. Runs under its own session bus
// (dbus-run-session), which starts the accessibility bus on demand.
namespace {
const QByteArray screenScene
    = "Item {\n"
      "  anchors.fill: parent\n"
      "  NavigationSection { id: section; name: 'Main'; order: 0 }\n"
      "  NavigationPanel { id: transport; name: 'Transport'; order: 0; section: section;\n"
      "    accessible.name: 'Transport' }\n"
      "  NavigationControl { name: 'Play'; panel: transport; column: 0;\n"
      "    accessible.role: LMAccessible.Button; accessible.name: 'Play' }\n"
      "  NavigationControl { name: 'Loop'; panel: transport; column: 1;\n"
      "    accessible.role: LMAccessible.CheckBox; accessible.name: 'Loop'; accessible.checked: true }\n"
      "  NavigationControl { name: 'Stop'; panel: transport; column: 2; enabled: false;\n"
      "    accessible.role: LMAccessible.Button; accessible.name: 'Stop' }\n"
      "  NavigationPanel { id: mixer; name: 'Mixer'; order: 1; section: section; accessible.name: 'Mixer' }\n"
      "  NavigationControl { name: 'Gain'; panel: mixer; column: 0;\n"
      "    accessible.role: LMAccessible.Range; accessible.name: 'Gain' }\n"
      "}";

// The application side: shows the scene, focuses Play, and moves to the next panel when asked.
int screenReaderApplication(const QStringList& args)
{
    const QDir folder(args.value(0));
    AccessibilityRun& run = AccessibilityRun::instance();
    auto scene = run.load(screenScene);
    if (!scene) {
        return 3;
    }
    qobject_cast<QQuickItem*>(scene.get())->setParentItem(run.window->contentItem());
    run.window->show();
    if (!run.navigation()->requestActivateByName("Main", "Transport", "Play")) {
        return 4;
    }
    QFile(folder.filePath("ready")).open(QIODevice::WriteOnly);

    bool moved = false;
    QElapsedTimer clock;
    clock.start();
    QEventLoop loop;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&]() {
        if (!moved && folder.exists("next")) {
            moved = true;
            run.dispatcher()->dispatch("nav-next-panel");
        }
        if (folder.exists("done") || clock.elapsed() > 60000) {
            loop.quit();
        }
    });
    poll.start(50);
    loop.exec();
    scene.reset();
    const bool active = QAccessible::isActive();
    AccessibilityRun::shutdown();
    return active ? 0 : 5;
}

const apptest::ChildRole s_application("screen-reader-application", screenReaderApplication);
} // namespace

TEST(ScreenReader, ReadsTheTreeAndFollowsTheFocus)
{
    if (qEnvironmentVariable("MG_SCREEN_READER_SESSION") != "1") {
        GTEST_SKIP() << "runs under its own session bus (the ScreenReader test of CTest)";
    }
    apptest::ensureApp();
    uitest::XServer x;
    ASSERT_TRUE(x.isRunning());
    const QString folder = apptest::makeTempDir("screen-reader");

    // The application child gets the X server and the bridge; it inherits this environment.
    qputenv("QT_QPA_PLATFORM", "xcb");
    qputenv("DISPLAY", x.display().toLocal8Bit());
    qputenv("QT_LINUX_ACCESSIBILITY_ALWAYS_ON", "1");

    QProcess reader;
    reader.setProcessChannelMode(QProcess::MergedChannels);
    reader.start(MG_SYSTEM_PYTHON3, { MG_SCREEN_READER_SCRIPT, folder, QCoreApplication::applicationName() });
    ASSERT_TRUE(reader.waitForStarted());

    const apptest::ChildResult app = apptest::runChild("screen-reader-application", { folder }, apptest::testHome(), 90000);
    reader.waitForFinished(30000);
    const QString out = QString::fromUtf8(reader.readAll());
    qputenv("QT_QPA_PLATFORM", "offscreen");

    EXPECT_EQ(app.exitCode, 0) << app.output.toStdString();
    EXPECT_EQ(reader.exitCode(), 0) << out.toStdString();

    // Application, window, panels and their controls, with the names, roles and states given in QML.
    for (const char* line : { "tree|0|application|" , "tree|1|frame|Marigold|", "tree|2|panel|Transport|",
                              "tree|3|push button|Play|", "tree|3|check box|Loop|", "tree|3|push button|Stop|",
                              "tree|2|panel|Mixer|", "tree|3|slider|Gain|" }) {
        EXPECT_TRUE(out.contains(line)) << line << "\n" << out.toStdString();
    }
    const QStringList lines = out.split('\n');
    auto statesOf = [&lines](const QString& prefix) {
        for (const QString& l : lines) {
            if (l.startsWith(prefix)) {
                return l.section('|', 4);
            }
        }
        return QString();
    };
    EXPECT_TRUE(statesOf("tree|3|check box|Loop|").contains("checked")) << out.toStdString();
    EXPECT_FALSE(statesOf("tree|3|push button|Stop|").contains("enabled"));
    EXPECT_FALSE(out.contains("|filler|")) << "Qt Quick's own items stay out of the tree";

    // The focus follows the navigation, and the new panel is named before the control.
    EXPECT_TRUE(out.contains("focus|Play\n")) << out.toStdString();
    EXPECT_TRUE(out.contains("focus|Mixer panel, Gain")) << out.toStdString();
}
