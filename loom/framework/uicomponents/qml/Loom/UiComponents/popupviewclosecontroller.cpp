#include "popupviewclosecontroller.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QQuickWindow>

#include "brio/logger/log.h"

#include "platformseams.h"

using namespace loom;
using namespace loom::uicomponents;

PopupViewCloseController::PopupViewCloseController(const brio::modularity::ContextPtr& ctx, QObject* parent)
    : QObject(parent)
    , Contextable(ctx)
{ }

void PopupViewCloseController::init()
{
    connect(qApp, &QGuiApplication::applicationStateChanged, this, &PopupViewCloseController::onApplicationStateChanged);

    if (const auto& service = interactive.get()) {
        service->currentUriAboutToBeChanged().subscribe(this, [this]() { notifyAboutClose(); });
    } else {
        LOGW() << "no interactive service: popups do not close when a dialog opens";
    }
}

void PopupViewCloseController::setActive(bool active)
{
    if (m_active == active) {
        return;
    }
    m_active = active;
    updateEventFilter();
}

void PopupViewCloseController::updateEventFilter()
{
    if (m_active) {
        qApp->installEventFilter(this);
    } else {
        qApp->removeEventFilter(this);
    }
}

void PopupViewCloseController::setParentItem(QQuickItem* item)
{
    if (m_parentItem) {
        disconnect(m_parentItem, nullptr, this, nullptr);
    }
    m_parentItem = item;
    if (!item) {
        return;
    }
    connect(item, &QQuickItem::visibleChanged, this, [this]() {
        if (!m_parentItem || !m_parentItem->isVisible()) {
            notifyAboutClose();
        }
    });
    connect(item, &QObject::destroyed, this, [this]() {
        qApp->removeEventFilter(this);
        notifyAboutClose();
    });
}

void PopupViewCloseController::setWindow(QWindow* window)
{
    m_popupWindow = window;
}

void PopupViewCloseController::setIsCloseOnPressOutsideParent(bool close)
{
    m_isCloseOnPressOutsideParent = close;
}

void PopupViewCloseController::setCanClose(bool canClose)
{
    m_canClose = canClose;
}

bool PopupViewCloseController::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::Close:
        if (watched == parentWindow()) {
            notifyAboutClose();
        } else if (m_popupWindow && watched == m_popupWindow && !m_canClose) {
            event->ignore();
        }
        break;
    case QEvent::MouseButtonPress: {
        const auto* press = static_cast<QMouseEvent*>(event);
        if (!press->points().isEmpty()) {
            onMousePressed(press->points().first().globalPosition());
        }
        break;
    }
    case QEvent::FocusOut:
        if (m_popupWindow && watched == m_popupWindow) {
            onMousePressed(platform::cursorPos());
        }
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

void PopupViewCloseController::onApplicationStateChanged(Qt::ApplicationState state)
{
    if (!m_active || !m_isCloseOnPressOutsideParent) {
        return;
    }
    if (state != Qt::ApplicationActive && !isColorDialogOpen()) {
        notifyAboutClose();
    }
}

void PopupViewCloseController::notifyAboutClose()
{
    m_closeNotification.send();
}

void PopupViewCloseController::onMousePressed(const QPointF& globalPos)
{
    if (m_isCloseOnPressOutsideParent && !isMouseWithinBoundaries(globalPos)) {
        notifyAboutClose();
    }
}

bool PopupViewCloseController::isMouseWithinBoundaries(const QPointF& globalPos) const
{
    if (!m_popupWindow) {
        return false;
    }
    if (QRectF(m_popupWindow->geometry()).contains(globalPos)) {
        return true;
    }
    if (m_parentItem) {
        const QPointF local = m_parentItem->mapFromGlobal(globalPos);
        if (QRectF(0, 0, m_parentItem->width(), m_parentItem->height()).contains(local)) {
            return true;
        }
    }
    // A press in one of the popup's own windows (a submenu) stays inside.
    for (QWindow* window : QGuiApplication::allWindows()) {
        if (window->isVisible() && m_popupWindow->isAncestorOf(window, QWindow::IncludeTransients)
            && QRectF(window->geometry()).contains(globalPos)) {
            return true;
        }
    }
    return isColorDialogOpen();
}

bool PopupViewCloseController::isColorDialogOpen() const
{
    const auto& service = interactive.get();
    return service && service->isSelectColorOpened();
}

QWindow* PopupViewCloseController::parentWindow() const
{
    if (m_parentItem && m_parentItem->window()) {
        return m_parentItem->window();
    }
    const auto& main = mainWindow.get();
    return main ? main->qWindow() : nullptr;
}
