#include "watchdog.h"

#include <QApplication>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

namespace interactivetest {
Watchdog::Watchdog(QmlProvider* provider, int ms)
{
    std::weak_ptr<bool> armed = m_armed;
    QPointer<QmlProvider> guard(provider);
    QTimer::singleShot(ms, qApp, [armed, guard]() {
        if (armed.expired()) {
            return;
        }
        ADD_FAILURE() << "a wait did not return in time";
        if (guard) {
            guard->closeAll();
        }
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            widget->close();
        }
    });
}

Watchdog::~Watchdog() = default;
} // namespace interactivetest
