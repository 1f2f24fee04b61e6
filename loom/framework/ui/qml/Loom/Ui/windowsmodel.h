#pragma once

#include <QObject>
#include <QRect>
#include <QtQml/qqmlregistration.h>

#include "brio/modularity/contextable.h"
#include "brio/modularity/inject.h"
#include "framework/ui/iwindowscontroller.h"

namespace loom::ui {
// The main window's title-bar move area, as the window's windows controller keeps it. Only the model
// that changes it signals; others read the new area when they read again. Main thread only.
class WindowsModel : public QObject, public brio::modularity::Contextable
{
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(QRect mainWindowTitleBarMoveArea READ mainWindowTitleBarMoveArea WRITE setMainWindowTitleBarMoveArea
            NOTIFY mainWindowTitleBarMoveAreaChanged)

public:
    explicit WindowsModel(QObject* parent = nullptr);

    QRect mainWindowTitleBarMoveArea() const;

public slots:
    void setMainWindowTitleBarMoveArea(const QRect& area);

signals:
    void mainWindowTitleBarMoveAreaChanged(QRect titleBarMoveArea);

private:
    brio::modularity::ContextInject<IWindowsController> m_windowsController { this };
};
} // namespace loom::ui
