#include "framework/ui/view/qmltooltip.h"

#include <QCoreApplication>
#include <QEvent>

using namespace loom::ui;

QmlToolTip::QmlToolTip(QObject* parent, const brio::modularity::ContextPtr& ctx)
    : QObject(parent)
    , brio::modularity::Contextable(ctx)
{
    connect(&m_openTimer, &QTimer::timeout, this, &QmlToolTip::doShow);
    connect(&m_closeTimer, &QTimer::timeout, this, &QmlToolTip::doHide);
    m_closeTimer.setSingleShot(true);
    if (QCoreApplication* app = QCoreApplication::instance()) {
        app->installEventFilter(this);
    }
}

int QmlToolTip::delay() const
{
    const auto& configuration = m_uiConfiguration();
    return configuration ? configuration->tooltipDelay() : 500;
}

void QmlToolTip::show(QQuickItem* item, const QString& title, const QString& description, const QString& shortcut)
{
    if (item == m_item) {
        m_closeTimer.stop();
        return;
    }

    m_title = title;
    m_description = description;
    m_shortcut = shortcut;

    QQuickItem* previous = m_item;
    const bool wasOpening = m_openTimer.isActive();

    if (previous) {
        disconnect(previous, &QObject::destroyed, this, &QmlToolTip::onItemDestruction);
    }
    m_item = item;
    m_shouldBeClosed = false;
    if (m_item) {
        connect(m_item, &QObject::destroyed, this, &QmlToolTip::onItemDestruction);
    }

    if (previous && !wasOpening) {
        // A tool tip is up for another item: it moves without a new delay.
        doShow();
        return;
    }
    m_openTimer.start(delay());
}

void QmlToolTip::hide(QQuickItem* item, bool force)
{
    if (item != m_item) {
        return;
    }
    m_shouldBeClosed = true;
    if (force) {
        doHide();
        return;
    }
    m_closeTimer.start(delay());
}

void QmlToolTip::doShow()
{
    m_openTimer.stop();
    m_closeTimer.stop();
    if (!m_item) {
        return;
    }
    if (m_shouldBeClosed) {
        clear();
        return;
    }
    emit showToolTip(m_item, m_title, m_description, m_shortcut);
}

void QmlToolTip::doHide()
{
    if (!m_shouldBeClosed) {
        return;
    }
    m_openTimer.stop();
    m_closeTimer.stop();
    clear();
    emit hideToolTip();
}

void QmlToolTip::onItemDestruction()
{
    // The item is half destroyed: forget it without touching it.
    m_item = nullptr;
    m_shouldBeClosed = true;
    m_openTimer.stop();
    m_closeTimer.stop();
    clear();
    emit hideToolTip();
}

void QmlToolTip::clear()
{
    if (m_item) {
        disconnect(m_item, &QObject::destroyed, this, &QmlToolTip::onItemDestruction);
    }
    m_item = nullptr;
    m_title.clear();
    m_description.clear();
    m_shortcut.clear();
    m_shouldBeClosed = false;
}

bool QmlToolTip::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Wheel) {
        m_shouldBeClosed = true;
        doHide();
    }
    return QObject::eventFilter(watched, event);
}
