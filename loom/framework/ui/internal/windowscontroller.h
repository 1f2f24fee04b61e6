#pragma once

#include <vector>

#include <QAbstractNativeEventFilter>

#include "framework/ui/iwindowscontroller.h"

namespace loom::ui {
class WindowsController : public IWindowsController, public QAbstractNativeEventFilter
{
public:
    void regWindow(WId winId) override;
    void unregWindow(WId winId) override;

    QRect windowTitleBarMoveArea() const override;
    void setWindowTitleBarMoveArea(const QRect& area) override;

    // Never installed on this platform; lets everything through.
    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

    const std::vector<WId>& windowIds() const { return m_windowsIds; }

protected:
    virtual void onWindowRegistered(WId winId);

private:
    std::vector<WId> m_windowsIds;
    QRect m_windowTitleBarMoveArea;
};
} // namespace loom::ui
