#include "framework/ui/view/widgetdialog.h"

#include "framework/global/modularity/ioc.h"

using namespace loom::ui;

WidgetDialog::WidgetDialog(QWidget* parent)
    : QDialog(parent)
    , brio::modularity::Contextable(loom::modularity::iocCtxForQWidget(this))
{ }
