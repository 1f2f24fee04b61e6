#pragma once

#include <functional>

#include <QCoreApplication>
#include <QElapsedTimer>

namespace mg::mg3audio::test {
inline void ensureApp()
{
    if (QCoreApplication::instance()) {
        return;
    }
    static int argc = 1;
    static char name[] = "mg_mg3audio_tests";
    static char* argv[] = { name, nullptr };
    new QCoreApplication(argc, argv);
}

// Runs the event loop until done() or the time is up; answers done().
inline bool spinUntil(const std::function<bool()>& done, int ms = 5000)
{
    QElapsedTimer timer;
    timer.start();
    while (!done() && timer.elapsed() < ms) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return done();
}
} // namespace mg::mg3audio::test
