#pragma once

#include "brio/modularity/inject.h"
#include "framework/ui/imainwindow.h"
#include "framework/ui/view/widgetdialog.h"

namespace loom::uicomponents {
// Base of widget dialogs that stay above the main window: every show makes the main window the dialog's
// transient parent, so a dialog made before the main window existed still gets it. Main thread only.
class TopLevelDialog : public ui::WidgetDialog
{
    Q_OBJECT

public:
    explicit TopLevelDialog(QWidget* parent = nullptr);

protected:
    bool event(QEvent* event) override;

private:
    brio::modularity::ContextInject<ui::IMainWindow> mainWindow { this };
};
} // namespace loom::uicomponents
