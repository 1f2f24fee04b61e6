#pragma once

#include <QMargins>
#include <QObject>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QtQml/qqmlregistration.h>
#include <QRect>
#include <QSize>

namespace loom::uicomponents {
// Where a dialog's content goes: its frame (content grown by the frame margins) centred on the anchor
// (the main window, or the screen when the anchor is not valid), pushed onto the screen and, when larger
// than the screen, cut to it. Returns the content rectangle. Pure: no window is touched.
QRect centredDialogContent(const QRect& screen, const QRect& anchor, const QMargins& frame, const QSize& content);
} // namespace loom::uicomponents

namespace loom::uicomponents {
// The sides a popup can open on; QML tests them with the masks.
namespace PopupPosition {
Q_NAMESPACE
QML_NAMED_ELEMENT(PopupPosition)
enum Type {
    Left = 1,
    Right = 2,
    Horizontal = Left | Right,
    Bottom = 4,
    Top = 8,
    Vertical = Bottom | Top,
};
Q_ENUM_NS(Type)
} // namespace PopupPosition

// What a popup's placement reads: P and the parent's size, the offset (x, y), the start position G
// ((0, 0) when not placed yet), the anchor rectangle A, the content size, the placement policy bits,
// the arrow and the padding.
struct PopupPlacementInput
{
    QPointF parentPos;
    QSizeF parentSize;
    QPointF offset;
    QPointF globalPos;
    QRectF anchor;
    QSize contentSize;
    int placementPolicies = 0;
    bool showArrow = true;
    int padding = 0;
};

struct PopupPlacement
{
    QPointF globalPos;
    PopupPosition::Type position = PopupPosition::Bottom;
};

// Beside the parent on the first side that is wished and has room, else on a side that has room, else on
// the right; then kept within the anchor horizontally. All four policy bits (ignore fit) count every side as
// fitting.
PopupPlacement placePopup(const PopupPlacementInput& in);

// The arrow tip in window coordinates: at the parent's centre when the parent's corner lies within the
// window's span, else at the window's middle.
QPoint popupArrow(const QPointF& parentPos, const QSizeF& parentSize, const QRect& view, const QPointF& globalPos);

struct MenuPlacementInput
{
    QPointF parentPos;
    QSizeF parentSize;
    QPointF offset;
    QPointF globalPos;
    QRectF anchor;
    int desiredWidth = -1;
    int desiredHeight = -1;
    int padding = 0;
    int viewMargins = 0;
    PopupPosition::Type position = PopupPosition::Bottom;
    bool isSearching = false;
    // A submenu: the menu of the item that opened it, and that menu's cascade side.
    bool hasParentMenu = false;
    int parentMenuCascadeAlign = Qt::AlignRight;
};

struct MenuPlacement
{
    QPointF globalPos;
    int contentWidth = -1;
    int contentHeight = -1;
    PopupPosition::Type position = PopupPosition::Bottom;
    Qt::AlignmentFlag cascadeAlign = Qt::AlignRight;
};

// A top-level menu opens below or above its parent, or on its right as a last resort, and shifts left to
// stay on the anchor; a submenu opens on the right of its item or cascades left. Either is kept 16 pixels
// inside the anchor's top and bottom and shortened when it does not fit. While searching a menu keeps the
// side it opened on.
MenuPlacement placeMenu(const MenuPlacementInput& in);

// A dropdown's window position: its focus item over the parent control, then pushed into the anchor, the
// top edge winning over the bottom.
QPointF placeDropdown(const QPointF& parentPos, const QPointF& offset, const QPointF& globalPos, const QRectF& anchor,
    const QSizeF& contentSize, int focusItemY, int padding);
} // namespace loom::uicomponents
