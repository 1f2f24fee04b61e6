#pragma once

#include <QDialog>

#include "brio/modularity/contextable.h"

// Lets qobject_cast find the window context of a dialog through its base.
Q_DECLARE_INTERFACE(brio::modularity::Contextable, "loom::Contextable")

namespace loom::ui {
// Base of the dialogs built from widgets: it knows its window context, found from the dialog itself.
// The opener calls the hooks before and after it sets the dialog's properties from the URI.
class WidgetDialog : public QDialog, public brio::modularity::Contextable
{
    Q_OBJECT
    Q_INTERFACES(brio::modularity::Contextable)

public:
    explicit WidgetDialog(QWidget* parent = nullptr);

    virtual void beforeParamsApplied() { }
    virtual void afterParamsApplied() { }
};
} // namespace loom::ui
