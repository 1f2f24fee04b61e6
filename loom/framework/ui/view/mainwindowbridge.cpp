#include "framework/ui/view/mainwindowbridge.h"

#include "brio/logger/log.h"

#include "framework/global/modularity/ioc.h"
#include "framework/ui/imainwindow.h"
#include "framework/ui/iwindowscontroller.h"

using namespace loom::ui;

MainWindowBridge::MainWindowBridge(QObject* parent)
    : QObject(parent)
    , brio::modularity::Contextable(loom::modularity::iocCtxForQmlObject(this))
    , m_mainWindow(this)
    , m_windowsController(this)
{ }

MainWindowBridge::~MainWindowBridge()
{
    if (const auto& mainWindow = m_mainWindow()) {
        mainWindow->deinit();
    }
}

QWindow* MainWindowBridge::window() const
{
    return m_window;
}

void MainWindowBridge::setWindow(QWindow* window)
{
    if (m_window) {
        LOGW() << "Window for this MainWindowBridge is already set. Refusing to set it again.";
        return;
    }
    m_window = window;
    emit windowChanged();
    onWindowSet();

    if (m_window) {
        if (const auto& windowsController = m_windowsController()) {
            windowsController->regWindow(m_window->winId());
        }
    }
}

void MainWindowBridge::onWindowSet()
{
    if (const auto& mainWindow = m_mainWindow()) {
        mainWindow->init(this);
    }
    updateFullScreenState();
    if (m_window) {
        connect(m_window, &QWindow::windowStateChanged, this, [this]() { updateFullScreenState(); });
    }
}

void MainWindowBridge::updateFullScreenState()
{
    const bool fullScreen = m_window && (m_window->windowStates() & Qt::WindowFullScreen);
    if (fullScreen == m_isFullScreen) {
        return;
    }
    m_isFullScreen = fullScreen;
    m_isFullScreenChanged.send();
}

QString MainWindowBridge::filePath() const
{
    return m_window ? m_window->filePath() : QString();
}

void MainWindowBridge::setFilePath(const QString& filePath)
{
    if (!m_window || m_window->filePath() == filePath) {
        return;
    }
    m_window->setFilePath(filePath);
    emit filePathChanged();
}

bool MainWindowBridge::fileModified() const
{
    return false;
}

void MainWindowBridge::setFileModified(bool /*modified*/)
{ }

void MainWindowBridge::showMinimizedWithSavePreviousState()
{
    if (m_window) {
        m_window->setWindowStates(m_window->windowStates() | Qt::WindowMinimized);
    }
}

void MainWindowBridge::sendToBack()
{
    if (m_window) {
        m_window->lower();
    }
}

void MainWindowBridge::bringToFront()
{
    if (!m_window) {
        return;
    }
    QWindow* window = m_window;
    // Window managers refuse to raise a window that is not active yet: raise it once it is.
    auto connection = std::make_shared<QMetaObject::Connection>();
    *connection = connect(
        window, &QWindow::activeChanged, window,
        [window, connection]() {
            if (window->isActive()) {
                window->raise();
            }
            QObject::disconnect(*connection);
        },
        Qt::DirectConnection);
    window->show();
    window->requestActivate();
}

bool MainWindowBridge::isFullScreen() const
{
    return m_isFullScreen;
}

brio::async::Notification MainWindowBridge::isFullScreenChanged() const
{
    return m_isFullScreenChanged;
}

void MainWindowBridge::toggleFullScreen()
{
    if (!m_window) {
        return;
    }
    if (isFullScreen()) {
        m_window->setVisibility(m_visibilityBeforeFullScreen);
    } else {
        m_visibilityBeforeFullScreen = m_window->visibility();
        m_window->setVisibility(QWindow::FullScreen);
    }
}

QScreen* MainWindowBridge::screen() const
{
    return m_window ? m_window->screen() : nullptr;
}
