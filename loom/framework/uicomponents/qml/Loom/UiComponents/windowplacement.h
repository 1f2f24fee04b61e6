#pragma once

#include <QMargins>
#include <QRect>
#include <QSize>

namespace loom::uicomponents {
// Where a dialog's content goes: its frame (content grown by the frame margins) centred on the anchor
// (the main window, or the screen when the anchor is not valid), pushed onto the screen and, when larger
// than the screen, cut to it. Returns the content rectangle. Pure: no window is touched.
QRect centredDialogContent(const QRect& screen, const QRect& anchor, const QMargins& frame, const QSize& content);
} // namespace loom::uicomponents
