#include "popupview.h"

#include <QCoreApplication>
#include <QQuickView>

#include "brio/logger/log.h"

#include "platformseams.h"

using namespace loom;
using namespace loom::uicomponents;

PopupView::PopupView(QObject* parent)
    : WindowView(parent)
{
    setObjectName("PopupView");
    setShowArrow(true);
    setPadding(12);
}

PopupView::~PopupView() = default;

void PopupView::close(bool force)
{
    if (m_closeController) {
        m_closeController->setCanClose(true);
    }
    WindowView::close(force);
}

void PopupView::repositionWindowIfNeed()
{
    if (!isOpened()) {
        return;
    }
    m_globalPos = QPointF();
    updateGeometry();
    view()->setPosition(qRound(m_globalPos.x()), qRound(m_globalPos.y()));
    m_globalPos = QPointF();
}

void PopupView::setParentItem(QQuickItem* parent)
{
    WindowView::setParentItem(parent);
    if (m_closeController) {
        m_closeController->setParentItem(parent);
    }
}

void PopupView::setClosePolicies(ClosePolicies closePolicies)
{
    if (m_closePolicies == closePolicies) {
        return;
    }
    m_closePolicies = closePolicies;
    // Only the press rule follows; the permission to close stays as the first opening set it.
    if (m_closeController) {
        m_closeController->setIsCloseOnPressOutsideParent(closePolicies.testFlag(ClosePolicy::CloseOnPressOutsideParent));
    }
    emit closePoliciesChanged(m_closePolicies);
}

void PopupView::setAnchorItem(QQuickItem* anchorItem)
{
    if (m_anchorItem == anchorItem) {
        return;
    }
    m_anchorItem = anchorItem;
    emit anchorItemChanged(m_anchorItem);
}

void PopupView::setPlacementPolicies(PlacementPolicies placementPolicies)
{
    if (m_placementPolicies == placementPolicies) {
        return;
    }
    m_placementPolicies = placementPolicies;
    emit placementPoliciesChanged(m_placementPolicies);
}

void PopupView::setPopupPosition(int position)
{
    if (m_popupPosition == position) {
        return;
    }
    m_popupPosition = position;
    emit popupPositionChanged(m_popupPosition);
}

void PopupView::setX(qreal x)
{
    if (qFuzzyCompare(m_x, x)) {
        return;
    }
    m_x = x;
    emit xChanged(m_x);
    repositionWindowIfNeed();
}

void PopupView::setY(qreal y)
{
    if (qFuzzyCompare(m_y, y)) {
        return;
    }
    m_y = y;
    emit yChanged(m_y);
    repositionWindowIfNeed();
}

void PopupView::setShowArrow(bool showArrow)
{
    if (m_showArrow == showArrow) {
        return;
    }
    m_showArrow = showArrow;
    emit showArrowChanged(m_showArrow);
}

void PopupView::setArrowX(int arrowX)
{
    if (m_arrowX == arrowX) {
        return;
    }
    m_arrowX = arrowX;
    emit arrowXChanged(m_arrowX);
}

void PopupView::setArrowY(int arrowY)
{
    if (m_arrowY == arrowY) {
        return;
    }
    m_arrowY = arrowY;
    emit arrowYChanged(m_arrowY);
}

void PopupView::setPadding(int padding)
{
    if (m_padding == padding) {
        return;
    }
    m_padding = padding;
    emit paddingChanged(m_padding);
}

namespace loom::uicomponents {
// Watches the whole application while the popup is open. Kept apart from the popup's own filter on its
// window, which would otherwise see that window's events twice (a hide would report two closes).
class PopupApplicationFilter : public QObject
{
public:
    explicit PopupApplicationFilter(PopupView* popup)
        : QObject(popup)
        , m_popup(popup)
    { }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Move && watched && watched == m_popup->parentWindow()) {
            m_popup->repositionWindowIfNeed();
        }
        return QObject::eventFilter(watched, event);
    }

private:
    PopupView* m_popup = nullptr;
};
} // namespace loom::uicomponents

void PopupView::initView()
{
    QQuickWindow::setDefaultAlphaBuffer(true);
    WindowView::initView();

    Qt::WindowFlags flags = platform::isWayland() ? Qt::Popup : Qt::Tool;
    if (!platform::isKdeDesktop()) {
        flags |= Qt::BypassWindowManagerHint;
    }
    flags |= Qt::FramelessWindowHint | Qt::NoDropShadowWindowHint;
    view()->setFlags(flags);
    view()->setColor(Qt::transparent);
}

void PopupView::beforeOpen()
{
    if (!m_closeController) {
        initCloseController();
    }
    m_closeController->setActive(true);
    if (!m_applicationFilter) {
        m_applicationFilter = new PopupApplicationFilter(this);
    }
    qApp->installEventFilter(m_applicationFilter);
}

void PopupView::onHidden()
{
    WindowView::onHidden();
    if (m_closeController) {
        m_closeController->setActive(false);
    }
    if (m_applicationFilter) {
        qApp->removeEventFilter(m_applicationFilter);
    }
}

void PopupView::initCloseController()
{
    m_closeController = std::make_unique<PopupViewCloseController>(iocContext());
    m_closeController->init();
    m_closeController->setParentItem(parentItem());
    m_closeController->setWindow(window());
    m_closeController->setIsCloseOnPressOutsideParent(m_closePolicies.testFlag(ClosePolicy::CloseOnPressOutsideParent));
    m_closeController->setCanClose(m_closePolicies != ClosePolicies(ClosePolicy::NoAutoClose));
    m_closeController->closeNotification().subscribe(this, [this]() { close(true); });
}

QRectF PopupView::anchorGeometry() const
{
    const QRect screen = currentScreenGeometry();
    QRectF geometry(screen.left(), screen.top(), screen.right() - screen.left() + 1, screen.bottom() - screen.top() + 1);
    if (m_anchorItem) {
        const QPointF topLeft = m_anchorItem->mapToGlobal(QPointF(0, 0));
        geometry &= QRectF(topLeft, m_anchorItem->size());
    }
    return geometry;
}

void PopupView::updateGeometry()
{
    QQuickItem* parent = parentItem();
    IF_ASSERT_FAILED(parent) {
        return;
    }

    PopupPlacementInput in;
    in.parentPos = parent->mapToGlobal(QPointF(0, 0));
    in.parentSize = parent->size();
    in.offset = QPointF(m_x, m_y);
    in.globalPos = m_globalPos;
    in.anchor = anchorGeometry();
    if (m_globalPos.isNull()) {
        m_globalPos = in.parentPos + in.offset;
    }
    in.contentSize = viewGeometry().size();
    in.placementPolicies = int(m_placementPolicies);
    in.showArrow = m_showArrow;
    in.padding = m_padding;

    const PopupPlacement placement = placePopup(in);
    m_globalPos = placement.globalPos;
    setPopupPosition(placement.position);

    updateContentPosition();
}

void PopupView::updateContentPosition()
{
    if (!m_showArrow) {
        return;
    }
    QQuickItem* parent = parentItem();
    IF_ASSERT_FAILED(parent) {
        return;
    }
    const QPoint arrow = popupArrow(parent->mapToGlobal(QPointF(0, 0)), parent->size(), viewGeometry(), m_globalPos);
    setArrowX(arrow.x());
    setArrowY(arrow.y());
}
