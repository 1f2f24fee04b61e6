#pragma once

#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QWindow>

#include "brio/async/asyncable.h"
#include "brio/async/channel.h"
#include "brio/modularity/contextable.h"
#include "brio/modularity/inject.h"
#include "framework/interactive/iinteractive.h"
#include "framework/ui/imainwindow.h"

namespace loom::uicomponents {
// Tells an open popup when to close by itself: a press outside it (its parent item and its own transient
// windows, such as submenus, count as inside), its window losing focus with the cursor outside, the
// application losing activation, its parent item hiding or going away, the parent window closing, or the
// interactive service starting to open something. It closes nothing itself; it only notifies. While it
// withholds permission to close, the popup window ignores close events from anybody else. The parent item
// and the window are held guarded: either may go first. Main thread only.
class PopupViewCloseController : public QObject, public brio::modularity::Contextable, public brio::async::Asyncable
{
    Q_OBJECT

public:
    explicit PopupViewCloseController(const brio::modularity::ContextPtr& ctx, QObject* parent = nullptr);

    void init();

    bool active() const { return m_active; }
    void setActive(bool active);
    void setParentItem(QQuickItem* item);
    void setWindow(QWindow* window);
    void setIsCloseOnPressOutsideParent(bool close);
    void setCanClose(bool canClose);

    brio::async::Notification closeNotification() const { return m_closeNotification; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    virtual void updateEventFilter();

private slots:
    void onApplicationStateChanged(Qt::ApplicationState state);

private:
    void notifyAboutClose();
    void onMousePressed(const QPointF& globalPos);
    bool isMouseWithinBoundaries(const QPointF& globalPos) const;
    bool isColorDialogOpen() const;
    QWindow* parentWindow() const;

    bool m_active = false;
    QPointer<QQuickItem> m_parentItem;
    QPointer<QWindow> m_popupWindow;
    bool m_isCloseOnPressOutsideParent = false;
    bool m_canClose = true;
    brio::async::Notification m_closeNotification;

    brio::modularity::ContextInject<IInteractive> interactive { this };
    brio::modularity::ContextInject<ui::IMainWindow> mainWindow { this };
};
} // namespace loom::uicomponents
