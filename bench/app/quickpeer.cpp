// A bare Qt Quick process: loads one empty window offscreen, says so and quits. The start-up of the
// program is measured beside it.
#include <cstdio>

#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickWindow>
#include <QTimer>

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    if (QGuiApplication::platformName() == u"offscreen") {
        QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    }

    QQmlApplicationEngine engine;
    QObject::connect(&engine, &QQmlApplicationEngine::objectCreated, &app, [](QObject* object, const QUrl&) {
        if (!object) {
            QCoreApplication::exit(1);
            return;
        }
        std::printf("window loaded\n");
        std::fflush(stdout);
        QTimer::singleShot(0, qApp, &QCoreApplication::quit);
    });
    engine.loadData("import QtQuick\nWindow { width: 640; height: 480; visible: true }");
    return app.exec();
}
