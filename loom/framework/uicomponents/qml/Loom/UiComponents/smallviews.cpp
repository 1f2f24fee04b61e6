#include "smallviews.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QPointingDevice>
#include <QStyleOptionGroupBox>
#include <QWidget>

using namespace loom::uicomponents;

QuickPaintedView::QuickPaintedView(QQuickItem* parent)
    : QQuickPaintedItem(parent)
{
    setAntialiasing(false);
    setSmooth(false);
}

QSGNode* QuickPaintedView::updatePaintNode(QSGNode* oldNode, UpdatePaintNodeData* data)
{
    setTextureSize(QSize(int(width()), int(height())));
    return QQuickPaintedItem::updatePaintNode(oldNode, data);
}

IconView::IconView(QQuickItem* parent)
    : QuickPaintedView(parent)
{
}

void IconView::setIcon(const QVariant& val)
{
    if (val.canConvert<QIcon>()) {
        m_icon = val.value<QIcon>();
    } else if (val.canConvert<QColor>()) {
        m_iconColor = val.value<QColor>();
        m_icon = QIcon();
    } else if (val.canConvert<QPixmap>()) {
        m_icon = QIcon(val.value<QPixmap>());
    } else {
        m_icon = QIcon();
        m_iconColor = QColor(Qt::white);
    }
    update();
    emit iconChanged(val);
}

void IconView::setBackgroundColor(const QColor& color)
{
    if (m_backgroundColor == color) {
        return;
    }
    m_backgroundColor = color;
    update();
    emit backgroundColorChanged(m_backgroundColor);
}

void IconView::paint(QPainter* painter)
{
    const QRect rect(0, 0, int(width()), int(height()));
    if (m_backgroundColor.isValid()) {
        painter->fillRect(rect, m_backgroundColor);
    }
    if (m_icon.isNull()) {
        painter->fillRect(rect, m_iconColor);
    } else {
        m_icon.paint(painter, rect, Qt::AlignCenter, QIcon::Normal, QIcon::Off);
    }
}

WidgetView::WidgetView(QQuickItem* parent)
    : QuickPaintedView(parent)
{
    setFlag(ItemAcceptsDrops, true);
    setFlag(ItemHasContents, true);
    setAcceptHoverEvents(true);
    setAcceptedMouseButtons(Qt::AllButtons);
}

void WidgetView::setWidget(std::shared_ptr<IHostedWidget> widget)
{
    m_widget = std::move(widget);
    updateSize();
}

void WidgetView::componentComplete()
{
    QQuickItem::componentComplete();
    connect(this, &QQuickItem::widthChanged, this, &WidgetView::updateSize, Qt::DirectConnection);
    connect(this, &QQuickItem::heightChanged, this, &WidgetView::updateSize, Qt::DirectConnection);
}

void WidgetView::updateSize()
{
    if (m_widget && m_widget->qWidget()) {
        m_widget->qWidget()->setFixedSize(int(width()), int(height()));
    }
}

bool WidgetView::event(QEvent* event)
{
    if (!m_widget) {
        return QQuickItem::event(event);
    }

    bool handled = false;
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
        forceActiveFocus();
        handled = m_widget->handleEvent(event);
        break;
    case QEvent::HoverEnter:
    case QEvent::HoverLeave: {
        QEvent plain(event->type() == QEvent::HoverEnter ? QEvent::Enter : QEvent::Leave);
        plain.setAccepted(event->isAccepted());
        handled = m_widget->handleEvent(&plain);
        break;
    }
    case QEvent::HoverMove: {
        auto* hover = static_cast<QHoverEvent*>(event);
        QMouseEvent move(QEvent::MouseMove, hover->position(), hover->scenePosition(), hover->globalPosition(),
            Qt::NoButton, Qt::NoButton, hover->modifiers(), QPointingDevice::primaryPointingDevice());
        move.setAccepted(hover->isAccepted());
        move.setTimestamp(hover->timestamp());
        handled = m_widget->handleEvent(&move);
        if (QWidget* w = m_widget->qWidget()) {
            setCursor(w->cursor());
        }
        break;
    }
    default:
        handled = m_widget->handleEvent(event);
        break;
    }

    if (handled) {
        update();
    }
    return handled;
}

void WidgetView::paint(QPainter* painter)
{
    if (!m_widget || !m_widget->qWidget()) {
        return;
    }
    m_widget->qWidget()->render(painter, QPoint(0, 0), QRegion(),
        QWidget::DrawWindowBackground | QWidget::DrawChildren);
}

FocusListener::FocusListener(QObject* parent)
    : QObject(parent)
{
}

void FocusListener::setItem(QQuickItem* item)
{
    if (m_item == item) {
        return;
    }
    // A former item's focus changes would otherwise still switch the filter of the current one.
    if (m_item) {
        disconnect(m_item, nullptr, this, nullptr);
    }
    m_item = item;
    if (item) {
        connect(item, &QQuickItem::activeFocusChanged, this, &FocusListener::onActiveFocusChanged);
    }
    emit itemChanged();
}

void FocusListener::onActiveFocusChanged(bool focused)
{
    if (focused) {
        qApp->installEventFilter(this);
    } else {
        qApp->removeEventFilter(this);
    }
}

bool FocusListener::eventFilter(QObject* watched, QEvent* event)
{
    if (watched && m_item && m_item->hasActiveFocus() && event->type() == QEvent::MouseButtonPress) {
        const QPointF topLeft = m_item->mapToGlobal(QPointF(0, 0));
        const QRect rect(int(topLeft.x()), int(topLeft.y()), int(m_item->width()), int(m_item->height()));
        const QPoint pressed = static_cast<QMouseEvent*>(event)->globalPosition().toPoint();
        if (!rect.contains(pressed)) {
            m_item->setFocus(false);
        }
    }
    return QObject::eventFilter(watched, event);
}

RadioButtonGroupBox::RadioButtonGroupBox(QWidget* parent)
    : QGroupBox(parent)
{
}

RadioButtonGroupBox::RadioButtonGroupBox(const QString& title, QWidget* parent)
    : QGroupBox(title, parent)
{
}

void RadioButtonGroupBox::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    QStyleOptionGroupBox option;
    initStyleOption(&option);
    style()->drawComplexControl(QStyle::CC_GroupBox, &option, &painter, this);

    // Erase the check box the group box drew, then draw a radio indicator in its place.
    const QRect check = style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxCheckBox, this);
    painter.fillRect(check.adjusted(-2, -2, 2, 2), option.palette.window().color());
    option.rect = check;
    style()->drawPrimitive(QStyle::PE_IndicatorRadioButton, &option, &painter, this);
}
