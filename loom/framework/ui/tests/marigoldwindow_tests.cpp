#include <csignal>

#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTest>

#include <gtest/gtest.h>

#include "uitestsupport.h"
#include "xserver.h"

// The real program, started on a private X server: its main window comes up through the GUI
// application on OpenGL, in the theme's colours, and a graphics failure moves it to software rendering.
#ifdef MG_MARIGOLD_BINARY

namespace {
class Marigold
{
public:
    Marigold(const uitest::XServer& x, const QString& home, const QStringList& extraEnv = {})
    {
        QStringList env;
        for (const QString& var : loom::apptest::childEnvironment(home)) {
            if (!var.startsWith("MG_QT_QPA_PLATFORM=") && !var.startsWith("QT_QPA_PLATFORM=")
                && !var.startsWith("DISPLAY=")) {
                env << var;
            }
        }
        env << "DISPLAY=" + x.display() << extraEnv;
        process.setEnvironment(env);
        process.setProcessChannelMode(QProcess::MergedChannels);
        process.start(MG_MARIGOLD_BINARY, {});
        process.waitForStarted();
    }

    ~Marigold()
    {
        if (process.state() != QProcess::NotRunning) {
            process.terminate();
            if (!process.waitForFinished(10000)) {
                process.kill();
                process.waitForFinished();
            }
        }
    }

    // Waits until the output holds `text`; keeps what was read.
    bool waitForOutput(const QByteArray& text, int timeoutMs)
    {
        QElapsedTimer timer;
        timer.start();
        while (!output.contains(text) && timer.elapsed() < timeoutMs) {
            process.waitForReadyRead(200);
            output += process.readAll();
            if (process.state() == QProcess::NotRunning) {
                output += process.readAll();
                break;
            }
        }
        return output.contains(text);
    }

    QProcess process;
    QByteArray output;
};

QString dataFile(const QString& home)
{
    QDirIterator it(home, { "required_graphicsapi.dat" }, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    return it.hasNext() ? it.next() : QString();
}

QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Processes of the program that run in this home: the relaunch is detached from the first start.
std::vector<pid_t> programsIn(const QString& home)
{
    std::vector<pid_t> pids;
    for (const QString& entry : QDir("/proc").entryList(QDir::Dirs)) {
        bool ok = false;
        const pid_t pid = entry.toInt(&ok);
        if (!ok) {
            continue;
        }
        if (QFile::symLinkTarget("/proc/" + entry + "/exe") != QFileInfo(MG_MARIGOLD_BINARY).canonicalFilePath()) {
            continue;
        }
        const QByteArray environ = readAll("/proc/" + entry + "/environ");
        if (environ.contains(("HOME=" + home).toLocal8Bit() + '\0')) {
            pids.push_back(pid);
        }
    }
    return pids;
}

bool programBuilt()
{
    return QFileInfo::exists(MG_MARIGOLD_BINARY);
}

bool isColour(const QImage& image, int x, int y, QRgb expected)
{
    return (image.pixel(x, y) & 0xFFFFFF) == (expected & 0xFFFFFF);
}
} // namespace

TEST(MarigoldWindow, MainWindowComesUpInTheThemeOnOpenGL)
{
    uitest::ensureUiApp();
    if (!programBuilt()) {
        GTEST_SKIP() << "the program is not built";
    }
    uitest::XServer x;
    ASSERT_TRUE(x.isRunning());
    const QString home = loom::apptest::makeTempDir("marigold-window");
    Marigold app(x, home);

    ASSERT_TRUE(app.waitForOutput("Detecting problems with graphics api", 60000)) << app.output.toStdString();
    EXPECT_TRUE(app.output.contains("Using graphics api: opengl")) << app.output.toStdString();
    EXPECT_TRUE(app.output.contains("Gui platform: xcb")) << app.output.toStdString();

    // The light theme's primary background fills the window.
    QImage shot;
    QElapsedTimer timer;
    timer.start();
    do {
        QTest::qWait(500);
        shot = x.screenshot();
    } while (timer.elapsed() < 60000 && !(shot.width() == 1280 && isColour(shot, 600, 400, 0xF8F8F9)));
    ASSERT_EQ(shot.size(), QSize(1280, 800));
    for (const QPoint& p : { QPoint(20, 20), QPoint(600, 400), QPoint(1100, 760) }) {
        EXPECT_TRUE(isColour(shot, p.x(), p.y(), 0xF8F8F9)) << p.x() << "," << p.y() << " "
                                                            << QColor(shot.pixel(p)).name().toStdString();
    }
    // No API was forced, and none was found wanting: nothing is recorded.
    EXPECT_TRUE(dataFile(home).isEmpty());
}

TEST(MarigoldWindow, GraphicsFailureRecordsSoftwareAndRelaunchesOnce)
{
    uitest::ensureUiApp();
    if (!programBuilt()) {
        GTEST_SKIP() << "the program is not built";
    }
    uitest::XServer x;
    ASSERT_TRUE(x.isRunning());
    const QString home = loom::apptest::makeTempDir("marigold-rhi");
    {
        // Without a GL integration of the X platform, Qt Quick cannot create its OpenGL renderer.
        Marigold app(x, home, { "QT_XCB_GL_INTEGRATION=none" });
        ASSERT_TRUE(app.waitForOutput("Detected problems with graphics api; switching from ", 60000))
            << app.output.toStdString();
        EXPECT_TRUE(app.output.contains("found message: Failed to create RHI\n")) << app.output.toStdString();
        EXPECT_TRUE(app.output.contains("switching from default to software")) << app.output.toStdString();
        EXPECT_TRUE(app.process.waitForFinished(30000));
        EXPECT_EQ(app.process.exitCode(), 0);
        EXPECT_EQ(readAll(dataFile(home)), "4.0.2|software|1");
    }

    // The relaunch runs once, in software, with no check.
    std::vector<pid_t> relaunched;
    QElapsedTimer timer;
    timer.start();
    while (relaunched.empty() && timer.elapsed() < 20000) {
        QTest::qWait(200);
        relaunched = programsIn(home);
    }
    ASSERT_EQ(relaunched.size(), 1u);
    QTest::qWait(3000);
    EXPECT_EQ(programsIn(home), relaunched);
    EXPECT_EQ(readAll(dataFile(home)), "4.0.2|software|1");
    for (pid_t pid : relaunched) {
        ::kill(pid, SIGTERM);
    }
}

// A data folder that cannot be made: the choice is lost, so restarting would fail again for ever.
TEST(MarigoldWindow, GraphicsFailureWithoutAWritableChoiceDoesNotRestart)
{
    uitest::ensureUiApp();
    if (!programBuilt()) {
        GTEST_SKIP() << "the program is not built";
    }
    uitest::XServer x;
    ASSERT_TRUE(x.isRunning());
    const QString home = loom::apptest::makeTempDir("marigold-readonly");
    const QString blocked = home + "/blocked-data";
    QFile(blocked).open(QIODevice::WriteOnly);
    Marigold app(x, home, { "QT_XCB_GL_INTEGRATION=none", "XDG_DATA_HOME=" + blocked });
    ASSERT_TRUE(app.waitForOutput("not restarting", 60000)) << app.output.toStdString();
    QTest::qWait(2000);
    EXPECT_EQ(app.process.state(), QProcess::Running);
    EXPECT_EQ(programsIn(home).size(), 1u);
}

#endif
