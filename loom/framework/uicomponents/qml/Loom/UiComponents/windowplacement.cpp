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
