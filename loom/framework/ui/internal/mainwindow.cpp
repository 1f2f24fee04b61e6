#include "framework/ui/internal/mainwindow.h"

#include <QMetaObject>

using namespace loom::ui;

QWindow* MainWindow::qWindow() const
{
    return m_window.data();
}

void MainWindow::setWindow(QWindow* window)
{
    m_window = window;
}

void MainWindow::requestShowOnTop()
{
    if (!m_window) {
        return;
    }

    QWindow* window = m_window.data();
    // Some window systems refuse activation until the window is exposed: finish the raise once it
    // becomes active, then stop listening.
    auto connection = std::make_shared<QMetaObject::Connection>();
    *connection = QObject::connect(window, &QWindow::activeChanged, window, [window, connection]() {
        if (window->isActive()) {
            window->raise();
            QObject::disconnect(*connection);
        }
    });

    if (window->windowStates() & Qt::WindowMinimized) {
        window->setWindowStates(window->windowStates() & ~Qt::WindowMinimized);
    }
    window->show();
    window->raise();
    window->requestActivate();
}
