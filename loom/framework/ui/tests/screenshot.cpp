#include "xserver.h"

#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>

#include "framework/global/tests/apptestutils.h"

namespace uitest {
namespace {
// In the child: connects to the display named in the environment and saves the screen.
int grabScreen(const QStringList& args)
{
    qputenv("QT_QPA_PLATFORM", "xcb");
    int argc = 1;
    char arg0[] = "grab";
    char* argv[] = { arg0, nullptr };
    QGuiApplication app(argc, argv);
    QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen) {
        return 2;
    }
    return screen->grabWindow(0).toImage().save(args.value(0), "PNG") ? 0 : 3;
}

const loom::apptest::ChildRole s_grabber("x-screen-grab", grabScreen);
} // namespace

QImage XServer::screenshot() const
{
    const QString file = loom::apptest::makeTempDir("shot") + "/screen.png";
    const QByteArray oldDisplay = qgetenv("DISPLAY");
    qputenv("DISPLAY", m_display.toLocal8Bit());
    loom::apptest::runChild("x-screen-grab", { file }, loom::apptest::testHome(), 30000);
    qputenv("DISPLAY", oldDisplay);
    return QImage(file);
}
} // namespace uitest
