#include "topleveldialog.h"

#include <QEvent>
#include <QWindow>

using namespace loom::uicomponents;

TopLevelDialog::TopLevelDialog(QWidget* parent)
    : ui::WidgetDialog(parent)
{
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
}

bool TopLevelDialog::event(QEvent* event)
{
    if (event->type() == QEvent::Show) {
        // Without a main window service the dialog keeps whatever parent it has.
        if (auto window = mainWindow(); window && windowHandle()) {
            windowHandle()->setTransientParent(window->qWindow());
        }
    }
    return QWidget::event(event);
}
