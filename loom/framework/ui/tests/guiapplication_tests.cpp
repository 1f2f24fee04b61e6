#include <QApplication>
#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include "framework/global/cmdoptions.h"
#include "framework/ui/guiapplication.h"
#include "framework/ui/uimodule.h"

#include "uitestsupport.h"

using namespace loom;

namespace {
// A GUI application whose main window is the QML file given to the child, with the UI core only.
class TestGuiApp : public ui::GuiApplication
{
public:
    TestGuiApp(const QString& qmlPath)
        : GuiApplication(std::make_shared<CmdOptions>())
        , m_qmlPath(qmlPath)
    { }

    bool startupRan = false;

protected:
    QString mainWindowQmlPath(const QString&) const override { return m_qmlPath; }
    void doStartupScenario(const brio::modularity::ContextPtr&) override
    {
        startupRan = true;
        // A window that came up ends the run on its own.
        QCoreApplication::exit(7);
    }

private:
    QString m_qmlPath;
};

int runMainWindow(const QStringList& args)
{
    int argc = 1;
    char arg0[] = "gui";
    char* argv[] = { arg0, nullptr };
    QApplication qapp(argc, argv);
    auto app = std::make_shared<TestGuiApp>(args.value(0));
    app->addModule(new ui::UiModule());
    app->setup();
    app->setupNewContext();
    const int code = QCoreApplication::exec();
    app->finish();
    return code;
}

const apptest::ChildRole s_mainWindow("main-window", runMainWindow);
} // namespace

// A process whose main window did not come up must end: it would otherwise stay invisible and take the
// hand-off of every later start.
TEST(GuiApplicationTest, MainWindowThatCannotLoadEndsTheProcess)
{
    uitest::ensureUiApp();
    const QString dir = apptest::makeTempDir("main-window");
    struct Case
    {
        const char* name;
        const char* qml;
        int exitCode;
        const char* logLine;
    };
    const Case cases[] = {
        { "Window.qml", "import QtQuick\nWindow { width: 100; height: 100 }\n", 7, "" },
        { "DoesNotCompile.qml", "import QtQuick\nWindow { width: }\n", 255, "Failed to load main qml file, err: " },
        { "NoSuchType.qml", "import QtQuick\nNoSuchWindowType {}\n", 255, "Failed to load main qml file, err: " },
        { "NotAWindow.qml", "import QtQuick\nItem {}\n", 255, "failed Qml load" },
        { "Missing.qml", nullptr, 255, "Failed to load main qml file, err: " },
    };
    for (const Case& c : cases) {
        const QString path = dir + "/" + c.name;
        if (c.qml) {
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(c.qml);
        }
        const apptest::ChildResult result = apptest::runChild("main-window", { path }, apptest::testHome(), 60000);
        EXPECT_FALSE(result.crashed) << c.name << "\n" << result.output.toStdString();
        EXPECT_EQ(result.exitCode, c.exitCode) << c.name << "\n" << result.output.toStdString();
        if (*c.logLine) {
            EXPECT_TRUE(result.output.contains(c.logLine)) << c.name << "\n" << result.output.toStdString();
        }
    }
}
