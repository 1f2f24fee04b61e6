#include "menuview.h"

#include "brio/logger/log.h"

using namespace loom;
using namespace loom::uicomponents;

namespace {
const QString MENU_CONTENT_SUFFIX = "_MenuViewContent";
}

MenuView::MenuView(QObject* parent)
    : PopupView(parent)
{
    setContentWidth(-1);
    setContentHeight(-1);
    setObjectName("MenuView");
    setShowArrow(false);
    setPadding(8);
}

void MenuView::setIsSearchable(bool searchable)
{
    if (m_isSearchable == searchable) {
        return;
    }
    m_isSearchable = searchable;
    emit isSearchableChanged();
}

void MenuView::setIsSearching(bool searching)
{
    IF_ASSERT_FAILED(m_isSearchable || !searching) {
        return;
    }
    if (m_isSearching == searching) {
        return;
    }
    m_isSearching = searching;
    emit isSearchingChanged();
}

void MenuView::setDesiredHeight(int height)
{
    if (m_desiredHeight == height) {
        return;
    }
    m_desiredHeight = height;
    emit desiredHeightChanged();
    postReposition();
}

void MenuView::setDesiredWidth(int width)
{
    if (m_desiredWidth == width) {
        return;
    }
    m_desiredWidth = width;
    emit desiredWidthChanged();
    postReposition();
}

void MenuView::postReposition()
{
    // Bound to the menu: a menu destroyed first drops the call.
    QMetaObject::invokeMethod(this, [this]() { repositionWindowIfNeed(); }, Qt::QueuedConnection);
}

void MenuView::setCascadeAlign(Qt::AlignmentFlag cascadeAlign)
{
    if (m_cascadeAlign == cascadeAlign) {
        return;
    }
    m_cascadeAlign = cascadeAlign;
    emit cascadeAlignChanged(m_cascadeAlign);
}

void MenuView::componentComplete()
{
    // How a submenu finds the menu it belongs to.
    if (QQuickItem* content = contentItem()) {
        content->setObjectName(content->objectName() + MENU_CONTENT_SUFFIX);
    }
    PopupView::componentComplete();
}

QRect MenuView::viewGeometry() const
{
    return QRect(qRound(m_globalPos.x()), qRound(m_globalPos.y()), contentWidth() + 2 * padding(),
        contentHeight() + 2 * padding());
}

void MenuView::updateContentPosition()
{
    if (QQuickItem* content = contentItem()) {
        content->setY(popupPosition() == PopupPosition::Top ? padding() : -padding());
    }
}

QQuickItem* MenuView::parentMenuContentItem() const
{
    for (QQuickItem* item = parentItem(); item; item = item->parentItem()) {
        if (item->objectName().contains(MENU_CONTENT_SUFFIX)) {
            return item;
        }
    }
    return nullptr;
}

void MenuView::updateGeometry()
{
    setContentHeight(m_desiredHeight);
    setContentWidth(m_desiredWidth);

    QQuickItem* parent = parentItem();
    IF_ASSERT_FAILED(parent) {
        return;
    }

    MenuPlacementInput in;
    in.parentPos = parent->mapToGlobal(QPointF(0, 0));
    in.parentSize = parent->size();
    in.offset = QPointF(x(), y());
    in.globalPos = m_globalPos;
    in.anchor = anchorGeometry();
    in.desiredWidth = m_desiredWidth;
    in.desiredHeight = m_desiredHeight;
    in.padding = padding();
    in.viewMargins = viewMargins();
    in.position = static_cast<PopupPosition::Type>(popupPosition());
    in.isSearching = m_isSearching;
    if (QQuickItem* menu = parentMenuContentItem()) {
        in.hasParentMenu = true;
        // A content item that does not publish its menu's side counts as opening to the right.
        const QVariant align = menu->property("cascadeAlign");
        in.parentMenuCascadeAlign = align.isValid() ? align.toInt() : int(Qt::AlignRight);
    }

    const MenuPlacement placement = placeMenu(in);
    setCascadeAlign(placement.cascadeAlign);
    setContentWidth(placement.contentWidth);
    setContentHeight(placement.contentHeight);
    m_globalPos = placement.globalPos;
    setPopupPosition(placement.position);
    updateContentPosition();
}

DropdownView::DropdownView(QObject* parent)
    : PopupView(parent)
{ }

void DropdownView::setFocusItemY(int y)
{
    if (m_focusItemY == y) {
        return;
    }
    m_focusItemY = y;
    emit focusItemYChanged();
}

void DropdownView::updateGeometry()
{
    QQuickItem* parent = parentItem();
    IF_ASSERT_FAILED(parent) {
        return;
    }
    const QSizeF size = contentItem() ? contentItem()->size() : QSizeF();
    m_globalPos = placeDropdown(parent->mapToGlobal(QPointF(0, 0)), QPointF(x(), y()), m_globalPos, anchorGeometry(),
        size, m_focusItemY, padding());
    updateContentPosition();
}
