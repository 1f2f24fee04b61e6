#pragma once

#include <QObject>
#include <QWindow>
#include <QtQml/qqmlregistration.h>

#include "brio/async/channel.h"
#include "brio/modularity/contextable.h"
#include "brio/modularity/inject.h"

namespace loom::ui {
class IMainWindow;
class IWindowsController;

// Held by the main window's QML: hands the window to the window context's services and carries the
// file path that plain QML cannot set on a window. Binds at most one window. Main thread only.
class MainWindowBridge : public QObject, public brio::modularity::Contextable
{
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(QWindow* window READ window WRITE setWindow NOTIFY windowChanged)
    Q_PROPERTY(QString filePath READ filePath WRITE setFilePath NOTIFY filePathChanged)
    Q_PROPERTY(bool fileModified READ fileModified WRITE setFileModified NOTIFY fileModifiedChanged)

public:
    explicit MainWindowBridge(QObject* parent = nullptr);
    ~MainWindowBridge() override;

    QWindow* window() const;
    QString filePath() const;
    virtual bool fileModified() const;

    Q_INVOKABLE void showMinimizedWithSavePreviousState();

    // For the main window service.
    void sendToBack();
    void bringToFront();
    bool isFullScreen() const;
    brio::async::Notification isFullScreenChanged() const;
    void toggleFullScreen();
    QScreen* screen() const;

signals:
    void windowChanged();
    void filePathChanged();
    void fileModifiedChanged();

public slots:
    void setWindow(QWindow* window);
    void setFilePath(const QString& filePath);
    // This platform keeps no modified state on the window.
    virtual void setFileModified(bool modified);

protected:
    virtual void onWindowSet();

private:
    void updateFullScreenState();

    brio::modularity::ContextInject<IMainWindow> m_mainWindow;
    brio::modularity::ContextInject<IWindowsController> m_windowsController;

    QWindow* m_window = nullptr;
    QWindow::Visibility m_visibilityBeforeFullScreen = QWindow::AutomaticVisibility;
    bool m_isFullScreen = false;
    brio::async::Notification m_isFullScreenChanged;
};
} // namespace loom::ui
