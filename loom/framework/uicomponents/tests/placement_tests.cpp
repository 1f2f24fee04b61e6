#include <gtest/gtest.h>

#include "framework/uicomponents/qml/Loom/UiComponents/windowplacement.h"

using namespace loom::uicomponents;

namespace {
const QRectF SCREEN(0, 0, 1920, 1040);
} // namespace

TEST(PopupPlacementTest, SideAndPositionFollowPoliciesAndRoom)
{
    struct Case
    {
        const char* name;
        QPointF parent;
        QSize content;
        int policies;
        bool arrow;
        QRectF anchor;
        QPointF expected;
        PopupPosition::Type side;
    };
    const Case cases[] = {
        { "default, room below", { 100, 100 }, { 200, 150 }, 0, true, SCREEN, { 100, 130 }, PopupPosition::Bottom },
        { "default, no arrow", { 100, 100 }, { 200, 150 }, 0, false, SCREEN, { 88, 130 }, PopupPosition::Bottom },
        { "default, room only above", { 100, 950 }, { 200, 150 }, 0, true, SCREEN, { 100, 800 }, PopupPosition::Top },
        { "prefer above, room only below", { 100, 100 }, { 200, 150 }, 2, true, SCREEN, { 100, 130 },
            PopupPosition::Bottom },
        { "prefer left, room on both sides", { 500, 100 }, { 200, 150 }, 4, true, SCREEN, { 300, 100 },
            PopupPosition::Left },
        { "prefer right, room only on the left", { 1800, 100 }, { 200, 150 }, 8, true, SCREEN, { 1600, 100 },
            PopupPosition::Left },
        { "no room below nor above", { 100, 100 }, { 200, 1000 }, 0, true, SCREEN, { 180, 52 }, PopupPosition::Right },
        { "no room below nor above, no arrow", { 100, 100 }, { 200, 1000 }, 0, false, SCREEN, { 180, 40 },
            PopupPosition::Right },
        { "ignore fit overflows below", { 100, 950 }, { 200, 150 }, 15, true, SCREEN, { 100, 980 },
            PopupPosition::Bottom },
        { "wider than the anchor", { 100, 100 }, { 200, 150 }, 0, true, QRectF(50, 0, 150, 1040), { 0, 130 },
            PopupPosition::Bottom },
    };
    for (const Case& c : cases) {
        PopupPlacementInput in;
        in.parentPos = c.parent;
        in.parentSize = QSizeF(80, 30);
        in.anchor = c.anchor;
        in.contentSize = c.content;
        in.placementPolicies = c.policies;
        in.showArrow = c.arrow;
        in.padding = 12;
        const PopupPlacement out = placePopup(in);
        EXPECT_EQ(out.globalPos, c.expected) << c.name;
        EXPECT_EQ(out.position, c.side) << c.name;
    }
}

TEST(PopupPlacementTest, ArrowPointsAtTheParent)
{
    EXPECT_EQ(popupArrow({ 100, 100 }, { 80, 30 }, QRect(90, 130, 200, 150), { 90, 130 }), QPoint(50, 75));
    EXPECT_EQ(popupArrow({ 50, 140 }, { 80, 30 }, QRect(90, 130, 200, 150), { 90, 130 }), QPoint(100, 25));
}

TEST(MenuPlacementTest, MenusAndSubmenusFindTheirSide)
{
    struct Case
    {
        const char* name;
        QPointF parent;
        QSizeF parentSize;
        QSize desired;
        bool submenu;
        int parentAlign;
        bool searching;
        QPointF expected;
        PopupPosition::Type side;
        int contentHeight;
        Qt::AlignmentFlag cascade;
    };
    const int right = Qt::AlignRight;
    const int left = Qt::AlignLeft;
    const Case cases[] = {
        { "below a button", { 100, 100 }, { 80, 30 }, { 200, 300 }, false, right, false, { 92, 130 },
            PopupPosition::Bottom, 300, Qt::AlignRight },
        { "above near the bottom", { 100, 900 }, { 80, 30 }, { 200, 300 }, false, right, false, { 92, 584 },
            PopupPosition::Top, 300, Qt::AlignRight },
        { "on the right without room above or below", { 100, 300 }, { 80, 30 }, { 200, 900 }, false, right, false,
            { 172, 138 }, PopupPosition::Right, 900, Qt::AlignRight },
        { "on the right and shortened", { 100, 300 }, { 80, 30 }, { 200, 1200 }, false, right, false, { 172, 16 },
            PopupPosition::Right, 1022, Qt::AlignRight },
        { "fits to the anchor's margin", { 100, 700 }, { 80, 30 }, { 200, 308 }, false, right, false, { 92, 730 },
            PopupPosition::Bottom, 308, Qt::AlignRight },
        { "one pixel past the margin", { 100, 700 }, { 80, 30 }, { 200, 309 }, false, right, false, { 92, 375 },
            PopupPosition::Top, 309, Qt::AlignRight },
        { "searching below keeps its side", { 100, 100 }, { 80, 30 }, { 200, 1000 }, false, right, true, { 92, 130 },
            PopupPosition::Bottom, 908, Qt::AlignRight },
        { "submenu on the right", { 300, 200 }, { 200, 30 }, { 200, 300 }, true, right, false, { 492, 196 },
            PopupPosition::Bottom, 300, Qt::AlignRight },
        { "submenu cascades left", { 1750, 200 }, { 150, 30 }, { 200, 300 }, true, right, false, { 1542, 196 },
            PopupPosition::Right, 300, Qt::AlignLeft },
        { "below a left cascade", { 300, 200 }, { 200, 30 }, { 200, 300 }, true, left, false, { 92, 196 },
            PopupPosition::Right, 300, Qt::AlignLeft },
        { "submenu moved up", { 300, 900 }, { 200, 30 }, { 200, 300 }, true, right, false, { 492, 708 },
            PopupPosition::Bottom, 300, Qt::AlignRight },
    };
    for (const Case& c : cases) {
        MenuPlacementInput in;
        in.parentPos = c.parent;
        in.parentSize = c.parentSize;
        in.offset = QPointF(0, c.parentSize.height());
        in.anchor = SCREEN;
        in.desiredWidth = c.desired.width();
        in.desiredHeight = c.desired.height();
        in.padding = 8;
        in.viewMargins = 4;
        in.isSearching = c.searching;
        in.hasParentMenu = c.submenu;
        in.parentMenuCascadeAlign = c.parentAlign;
        const MenuPlacement out = placeMenu(in);
        EXPECT_EQ(out.globalPos, c.expected) << c.name;
        EXPECT_EQ(out.position, c.side) << c.name;
        EXPECT_EQ(out.contentHeight, c.contentHeight) << c.name;
        EXPECT_EQ(out.cascadeAlign, c.cascade) << c.name;
    }
}

TEST(DropdownPlacementTest, CurrentItemOverTheControlThenInsideTheAnchor)
{
    EXPECT_EQ(placeDropdown({ 100, 500 }, {}, {}, SCREEN, { 200, 300 }, 60, 8), QPointF(92, 440));
    // Taller than the screen: the top edge wins.
    EXPECT_EQ(placeDropdown({ 100, 500 }, {}, {}, SCREEN, { 200, 1200 }, 60, 8), QPointF(92, 8));
    // Past the right edge.
    EXPECT_EQ(placeDropdown({ 1850, 100 }, {}, {}, SCREEN, { 200, 300 }, 0, 8), QPointF(1712, 100));
}
