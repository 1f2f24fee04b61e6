#include "framework/ui/internal/mainwindow.h"

#include "brio/logger/log.h"

#include "framework/ui/view/mainwindowbridge.h"

using namespace loom::ui;

void MainWindow::init(MainWindowBridge* bridge)
{
    IF_ASSERT_FAILED(!m_bridge)
    {
        LOGW() << "MainWindowBridge is already set. Refusing to set it again.";
        return;
    }
    m_bridge = bridge;
    m_bridge->isFullScreenChanged().onReceive(this, [this]() { m_isFullScreenChanged.send(); }, true);
}

void MainWindow::deinit()
{
    if (m_bridge) {
        m_bridge->isFullScreenChanged().unsubscribe(this);
    }
    m_bridge = nullptr;
}

QWindow* MainWindow::qWindow() const
{
    return m_bridge ? m_bridge->window() : nullptr;
}

void MainWindow::requestShowOnBack()
{
    if (m_bridge) {
        m_bridge->sendToBack();
    }
}

void MainWindow::requestShowOnFront()
{
    if (m_bridge) {
        m_bridge->bringToFront();
    }
}

bool MainWindow::isFullScreen() const
{
    return m_bridge && m_bridge->isFullScreen();
}

brio::async::Notification MainWindow::isFullScreenChanged() const
{
    return m_isFullScreenChanged;
}

void MainWindow::toggleFullScreen()
{
    if (m_bridge) {
        m_bridge->toggleFullScreen();
    }
}

QScreen* MainWindow::screen() const
{
    return m_bridge ? m_bridge->screen() : nullptr;
}
