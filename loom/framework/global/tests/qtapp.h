#pragma once

#include <QCoreApplication>
#include <QObject>
#include <QtQml/qqml.h>

// The root type of the QML documents the tests run: plain, so that they need no QML module of Qt's.
class QmlProbe : public QObject
{
    Q_OBJECT
};

// The Qt application the script engines need; made once per test process and kept to its end.
inline void ensureQtApp()
{
    if (!QCoreApplication::instance()) {
        static int argc = 1;
        static char name[] = "loom_global_tests";
        static char* argv[] = { name, nullptr };
        static QCoreApplication* app = new QCoreApplication(argc, argv);
        (void)app;
    }
    static const int probe = qmlRegisterType<QmlProbe>("LoomTest.Probe", 1, 0, "Probe");
    (void)probe;
}
