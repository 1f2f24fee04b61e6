#include "framework/ui/internal/windowscontroller.h"

#include <algorithm>

#include "brio/logger/log.h"

using namespace loom::ui;

namespace loom {
template<class C, class T>
static bool contains(const C& container, const T& value)
{
    return std::find(container.begin(), container.end(), value) != container.end();
}
} // namespace loom

void WindowsController::regWindow(WId winId)
{
    IF_ASSERT_FAILED(!loom::contains(m_windowsIds, winId))
    {
        return;
    }
    m_windowsIds.push_back(winId);
    onWindowRegistered(winId);
}

void WindowsController::unregWindow(WId winId)
{
    IF_ASSERT_FAILED(loom::contains(m_windowsIds, winId))
    {
        return;
    }
    m_windowsIds.erase(std::remove(m_windowsIds.begin(), m_windowsIds.end(), winId), m_windowsIds.end());
}

QRect WindowsController::windowTitleBarMoveArea() const
{
    return m_windowTitleBarMoveArea;
}

void WindowsController::setWindowTitleBarMoveArea(const QRect& area)
{
    m_windowTitleBarMoveArea = area;
}

bool WindowsController::nativeEventFilter(const QByteArray&, void*, qintptr*)
{
    return false;
}

void WindowsController::onWindowRegistered(WId)
{ }
