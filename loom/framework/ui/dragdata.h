#pragma once

#include <QMimeData>

namespace loom::ui {
// The data of a drag the program started itself, shared by its QML drag source and the drag controller.
struct DragData
{
    QMimeData mimeData;
};
} // namespace loom::ui
