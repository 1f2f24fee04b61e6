#include "windowplacement.h"

namespace loom::uicomponents {
QRect centredDialogContent(const QRect& screen, const QRect& anchor, const QMargins& frame, const QSize& content)
{
    const QRect& a = anchor.isValid() ? anchor : screen;
    const int frameWidth = content.width() + frame.left() + frame.right();
    const int frameHeight = content.height() + frame.top() + frame.bottom();
    QRect f(a.left() + (a.width() - frameWidth) / 2, a.top() + (a.height() - frameHeight) / 2, frameWidth, frameHeight);

    if (f.left() <= screen.left()) {
        f.moveLeft(screen.left());
    }
    if (f.top() <= screen.top()) {
        f.moveTop(screen.top());
    }
    if (f.right() >= screen.right()) {
        f.moveRight(screen.right());
    }
    if (f.bottom() >= screen.bottom()) {
        f.moveBottom(screen.bottom());
    }
    if (!screen.contains(f)) {
        f = screen.intersected(f);
    }
    return f.marginsRemoved(frame);
}
} // namespace loom::uicomponents

namespace loom::uicomponents {
namespace {
constexpr int IGNORE_FIT = 15;
constexpr int PREFER_BELOW = 1;
constexpr int PREFER_ABOVE = 2;
constexpr int PREFER_LEFT = 4;
constexpr int PREFER_RIGHT = 8;
constexpr int MENU_ANCHOR_MARGIN = 16;

// Rectangles with right = left + width, bottom = top + height, as placement measures them.
struct Box
{
    double left = 0;
    double top = 0;
    double width = 0;
    double height = 0;

    double right() const { return left + width; }
    double bottom() const { return top + height; }
};

Box viewBox(const QPointF& pos, double width, double height)
{
    return { double(qRound(pos.x())), double(qRound(pos.y())), width, height };
}
} // namespace

PopupPlacement placePopup(const PopupPlacementInput& in)
{
    const QPointF& p = in.parentPos;
    QPointF g = in.globalPos;
    if (g.isNull()) {
        g = p + in.offset;
    }

    const Box a { in.anchor.x(), in.anchor.y(), in.anchor.width(), in.anchor.height() };
    const Box v = viewBox(g, in.contentSize.width(), in.contentSize.height());

    const bool ignoreFit = (in.placementPolicies & IGNORE_FIT) == IGNORE_FIT;
    const bool fitsBelow = ignoreFit || a.bottom() > v.bottom();
    const bool fitsAbove = ignoreFit || p.y() > v.height;
    const bool fitsLeft = ignoreFit || p.x() > v.width;
    const bool fitsRight = ignoreFit || a.right() > v.right();

    const bool wantsBelow = (in.placementPolicies & PREFER_BELOW) || in.placementPolicies == 0;
    const bool wantsAbove = (in.placementPolicies & PREFER_ABOVE) || in.placementPolicies == 0;
    const bool wantsLeft = in.placementPolicies & PREFER_LEFT;
    const bool wantsRight = in.placementPolicies & PREFER_RIGHT;

    PopupPlacement out;
    auto bottom = [&]() {
        g.setY(p.y() + in.parentSize.height());
        out.position = PopupPosition::Bottom;
    };
    auto top = [&]() {
        g.setY(p.y() - v.height);
        out.position = PopupPosition::Top;
    };
    auto left = [&]() {
        g.setX(p.x() - v.width);
        out.position = PopupPosition::Left;
    };
    auto right = [&]() {
        g.setX(p.x() + in.parentSize.width());
        out.position = PopupPosition::Right;
    };

    if (wantsBelow && fitsBelow) {
        bottom();
    } else if (wantsAbove && fitsAbove) {
        top();
    } else if (wantsLeft && fitsLeft) {
        left();
    } else if (wantsRight && fitsRight) {
        right();
    } else if (fitsBelow && !fitsAbove && wantsAbove) {
        bottom();
    } else if (fitsAbove && !fitsBelow && wantsBelow) {
        top();
    } else if (fitsLeft && !fitsRight && wantsRight) {
        left();
    } else if (fitsRight && !fitsLeft && wantsLeft) {
        right();
    } else {
        right();
        g.setY(g.y() - (v.bottom() - a.bottom()) + in.padding);
    }

    if (g.x() < a.left) {
        g.setX(a.left);
    }
    if (g.x() + v.width > a.right()) {
        g.setX(a.right() - v.width);
    }

    if (!in.showArrow) {
        if (out.position & PopupPosition::Vertical) {
            g.setX(g.x() - in.padding);
        } else {
            g.setY(g.y() - in.padding);
        }
    }

    out.globalPos = g;
    return out;
}

QPoint popupArrow(const QPointF& parentPos, const QSizeF& parentSize, const QRect& view, const QPointF& globalPos)
{
    QPoint arrow;
    if (parentPos.x() < view.left() || parentPos.x() > view.left() + view.width()) {
        arrow.setX(view.width() / 2);
    } else {
        arrow.setX(static_cast<int>(parentSize.width() * 0.5 + parentPos.x() - globalPos.x()));
    }
    if (parentPos.y() < view.top() || parentPos.y() > view.top() + view.height() - 1) {
        arrow.setY(view.height() / 2);
    } else {
        arrow.setY(static_cast<int>(parentSize.height() * 0.5 + parentPos.y() - globalPos.y()));
    }
    return arrow;
}

MenuPlacement placeMenu(const MenuPlacementInput& in)
{
    MenuPlacement out;
    out.contentHeight = in.desiredHeight;
    out.contentWidth = in.desiredWidth;

    const QPointF& p = in.parentPos;
    QPointF g = in.globalPos;
    if (g.isNull()) {
        g = p;
    }

    const Box r { in.anchor.x(), in.anchor.y() + MENU_ANCHOR_MARGIN, in.anchor.width(),
        in.anchor.height() - 2 * MENU_ANCHOR_MARGIN };
    Box v = viewBox(g, out.contentWidth + 2 * in.padding, out.contentHeight + 2 * in.padding);

    g += in.offset;

    PopupPosition::Type side = in.position;
    const bool submenu = in.hasParentMenu;
    const int parentAlign = submenu ? in.parentMenuCascadeAlign : int(Qt::AlignRight);

    if (submenu) {
        g = QPointF(p.x() + in.parentSize.width(), g.y() - in.parentSize.height() - in.viewMargins);
        v.left = g.x();
        v.top = g.y();
    }
    if (v.left < r.left) {
        g.setX(g.x() + (r.left - v.left));
        v.left = g.x();
        v.top = g.y();
    }

    const bool wasTop = in.isSearching && side == PopupPosition::Top;
    const bool wasRight = in.isSearching && side == PopupPosition::Right;
    const bool wasBottom = in.isSearching && side == PopupPosition::Bottom;

    const double d = v.top + v.height - r.bottom();

    enum class Next {
        CascadeLeft,
        ShiftLeft,
        Finish,
    };
    Next next = Next::Finish;
    double x = v.left;

    if (!in.isSearching && d <= 0) {
        if (v.left + v.width > r.right() || parentAlign != Qt::AlignRight) {
            next = submenu ? Next::CascadeLeft : Next::ShiftLeft;
        }
    } else if (submenu) {
        g.setY(g.y() - d);
        const double e = r.top - g.y();
        if (e > 0) {
            out.contentHeight = static_cast<int>(in.desiredHeight - e);
            g.setY(g.y() + e);
        }
        if (g.x() + v.width > r.right() || parentAlign != Qt::AlignRight) {
            next = Next::CascadeLeft;
        }
    } else {
        double yAbove = p.y() - v.height;
        next = Next::ShiftLeft;
        if (wasBottom) {
            if (d > 0) {
                out.contentHeight = static_cast<int>(in.desiredHeight - d);
            }
            x = v.left;
        } else if (wasTop) {
            const double e = r.top - yAbove;
            if (e > 0) {
                out.contentHeight = static_cast<int>(in.desiredHeight - e);
                yAbove += e;
            }
            g.setY(yAbove);
            side = PopupPosition::Top;
            x = g.x();
        } else if (wasRight || yAbove > r.top) {
            g.setY(yAbove);
            side = PopupPosition::Top;
            x = g.x();
        } else if (in.isSearching) {
            x = v.left;
        } else {
            g.setY(g.y() - d);
            g.setX(p.x() + in.parentSize.width());
            const double e = r.top - g.y();
            if (e > 0) {
                out.contentHeight = static_cast<int>(in.desiredHeight - e);
                g.setY(g.y() + e);
            }
            side = PopupPosition::Right;
            x = g.x();
        }
    }

    if (next == Next::CascadeLeft) {
        g.setX(p.x() - v.width + 2 * in.padding);
        out.cascadeAlign = Qt::AlignLeft;
        side = PopupPosition::Right;
    } else if (next == Next::ShiftLeft) {
        if (x + v.width > r.right()) {
            g.setX(g.x() - (x + v.width - r.right()) + 2 * in.padding);
        }
    }

    out.position = side;
    g.setX(g.x() - in.padding);
    out.globalPos = g;
    return out;
}

QPointF placeDropdown(const QPointF& parentPos, const QPointF& offset, const QPointF& globalPos, const QRectF& anchor,
    const QSizeF& contentSize, int focusItemY, int padding)
{
    QPointF g = globalPos.isNull() ? parentPos : globalPos;
    g += offset;
    g.setY(g.y() - focusItemY);

    const double bottom = anchor.y() + anchor.height();
    const double right = anchor.x() + anchor.width();
    if (g.y() + contentSize.height() > bottom) {
        g.setY(bottom - contentSize.height() + padding);
    }
    if (g.x() < anchor.x()) {
        g.setX(anchor.x());
    }
    if (g.x() + contentSize.width() > right) {
        g.setX(right - contentSize.width());
    }
    if (g.y() < anchor.y()) {
        g.setY(anchor.y() + padding);
    }
    g.setX(g.x() - padding);
    return g;
}
} // namespace loom::uicomponents
