#include "shortcutsfixture.h"

#include <QDir>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QProcess>
#include <QQuickWindow>
#include <QScreen>
#include <QTest>
#include <QThread>

#include "framework/shortcuts/view/shortcutsmodel.h"
#include "framework/ui/tests/xserver.h"

#include "windowengine.h"

using namespace loom;
using namespace loom::shortcuts;
using namespace loom::shortcuts::test;

namespace {
void settle(int ms)
{
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < ms) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(5);
    }
}

void keep(const QString& name)
{
    const QImage shot = QGuiApplication::primaryScreen()->grabWindow(0).toImage();
    QDir().mkpath(MG_SHORTCUTS_SCREENSHOTS);
    const QString path = QDir(MG_SHORTCUTS_SCREENSHOTS).filePath(name);
    EXPECT_TRUE(shot.save(path)) << path.toStdString();
}

// The application of this program is made on a private X server with a window manager.
class ShortcutsOnX11 : public ShortcutsFixture
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(x.isRunning()) << "Xvfb did not start";
        qputenv("DISPLAY", x.display().toLocal8Bit());
        qputenv("QT_QPA_PLATFORM", "xcb");
        wm.start("openbox", { "--sm-disable" });
        ASSERT_TRUE(wm.waitForStarted(5000)) << "openbox did not start";
        ShortcutsFixture::SetUp();
        ASSERT_EQ(QGuiApplication::platformName(), "xcb");
        settle(300);
    }

    void TearDown() override
    {
        ShortcutsFixture::TearDown();
        wm.kill();
        wm.waitForFinished(2000);
    }

    uitest::XServer x;
    QProcess wm;
};
} // namespace

// Photographs of the editor filtered by a search and of the edit dialog warning of a conflict.
TEST_F(ShortcutsOnX11, PageFilteredAndDialogWithAConflict)
{
    // Every action of the default table, titled by its code as no translations are loaded here.
    addDefaultTableActions();
    for (ui::UiAction& action : module->list) {
        action.title = TranslatableString::untranslatable(String::fromStdString(action.code));
    }
    registerActions();
    reg->init();

    WindowEngine window(ctx);
    QObject* root = window.create("import QtQuick\nimport Loom.Shortcuts\n"
                                  "Window { width: 640; height: 480; visible: true; color: \"white\"\n"
                                  "  property alias page: page\n"
                                  "  ShortcutsPage { id: page; anchors.fill: parent; anchors.margins: 20;"
                                  " shortcutCodeKey: \"zoom\" } }");
    ASSERT_TRUE(root);
    QObject* page = root->property("page").value<QObject*>();
    auto* model = qobject_cast<ShortcutsModel*>(page->property("model").value<QObject*>());
    QObject* list = page->findChild<QObject*>("ShortcutsList");
    ASSERT_TRUE(model && list);
    const QVariantList shown = list->property("shownRows").toList();
    ASSERT_FALSE(shown.isEmpty());
    EXPECT_LT(shown.size(), model->rowCount());
    settle(500);
    keep("shortcuts-page-search.png");

    // Edit the first row shown and type the sequence of "Copy" (Ctrl+C in the default table).
    QMetaObject::invokeMethod(list, "selectRow", Q_ARG(QVariant, shown.first()), Q_ARG(QVariant, false));
    QMetaObject::invokeMethod(page, "startEditCurrentShortcut");
    auto* dialog = qobject_cast<QQuickWindow*>(page->property("dialog").value<QObject*>());
    ASSERT_TRUE(dialog);
    settle(500);
    QTest::keyClick(dialog, Qt::Key_C, Qt::ControlModifier);
    QObject* body = dialog->property("content").value<QObject*>();
    EXPECT_TRUE(body->property("informationText").toString().startsWith("This shortcut is already assigned to:"));
    settle(500);
    keep("shortcuts-edit-conflict.png");
    QMetaObject::invokeMethod(body, "cancelRequested");
}
