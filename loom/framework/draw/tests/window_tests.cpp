#include <QElapsedTimer>
#include <QGuiApplication>
#include <QPixmap>
#include <QProcess>
#include <QRasterWindow>
#include <QScreen>
#include <QThread>

#include <gtest/gtest.h>

#include "framework/draw/painter.h"

#include "drawtestutils.h"

using namespace loom;
using namespace loom::draw;

namespace {
constexpr int W = 200;
constexpr int H = 120;

void paintScene(Painter& p)
{
    p.setAntialiasing(true);
    p.setPen(Pen(Color("#1030C0"), 2));
    p.setBrush(Brush(Color("#F0C040")));
    p.drawRoundedRect(RectF(10, 10, 80, 50), 10, 10);
    p.drawEllipse(RectF(110, 10, 70, 50));
    const PointF wave[] = { PointF(10, 100), PointF(50, 70), PointF(90, 110), PointF(130, 75), PointF(190, 100) };
    p.setPen(Pen(Color("#C02020"), 3));
    p.drawPolyline(wave, 5);
}

class SceneWindow : public QRasterWindow
{
protected:
    void paintEvent(QPaintEvent*) override
    {
        Painter painter(this, "window");
        painter.fillRect(RectF(0, 0, W, H), Brush(Color("#FFFFFF")));
        paintScene(painter);
        painter.end();
        ++paints;
    }

public:
    int paints = 0;
};

// An X server of our own for the length of the test program.
class XvfbServer
{
public:
    bool start()
    {
        m_process.setProcessChannelMode(QProcess::SeparateChannels);
        m_process.start("Xvfb", { "-displayfd", "1", "-screen", "0", "320x240x24", "-nolisten", "tcp" });
        if (!m_process.waitForStarted(5000)) {
            return false;
        }
        QByteArray out;
        QElapsedTimer timer;
        timer.start();
        while (!out.contains('\n') && timer.elapsed() < 10000) {
            m_process.waitForReadyRead(200);
            out += m_process.readAllStandardOutput();
        }
        const QByteArray number = out.trimmed();
        if (number.isEmpty()) {
            return false;
        }
        qputenv("DISPLAY", ":" + number);
        return true;
    }

    ~XvfbServer()
    {
        m_process.terminate();
        m_process.waitForFinished(3000);
    }

private:
    QProcess m_process;
};
} // namespace

TEST(WindowTest, ASceneInARealWindowLooksAsPaintedIntoAnImage)
{
    XvfbServer server;
    ASSERT_TRUE(server.start()) << "Xvfb did not start";
    qputenv("QT_QPA_PLATFORM", "xcb");
    int argc = 1;
    char name[] = "loom_draw_window_tests";
    char* argv[] = { name, nullptr };
    QGuiApplication app(argc, argv);
    ASSERT_EQ(QGuiApplication::platformName(), "xcb");

    SceneWindow window;
    window.resize(W, H);
    window.setFlags(Qt::FramelessWindowHint);
    window.show();
    QElapsedTimer timer;
    timer.start();
    while ((window.paints == 0 || !window.isExposed()) && timer.elapsed() < 10000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    }
    ASSERT_GT(window.paints, 0);
    // Let the server take the frame before it is read back.
    for (int i = 0; i < 10; ++i) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(20);
    }
    const QImage shot = window.screen()->grabWindow(window.winId()).toImage().convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(shot.size(), QSize(W, H));

    QImage expected(W, H, QImage::Format_RGB32);
    expected.fill(Qt::white);
    {
        Painter painter(&expected, "image");
        paintScene(painter);
        painter.end();
    }
    EXPECT_TRUE(sameImage(expected, shot, "window"));
}
