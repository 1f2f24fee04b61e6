#include "windowsmodel.h"

#include "framework/global/modularity/ioc.h"

using namespace loom::ui;

WindowsModel::WindowsModel(QObject* parent)
    : QObject(parent)
    , Contextable(loom::modularity::iocCtxForQmlObject(this))
{ }

QRect WindowsModel::mainWindowTitleBarMoveArea() const
{
    const auto& controller = m_windowsController.get();
    return controller ? controller->windowTitleBarMoveArea() : QRect();
}

void WindowsModel::setMainWindowTitleBarMoveArea(const QRect& area)
{
    const auto& controller = m_windowsController.get();
    if (!controller || controller->windowTitleBarMoveArea() == area) {
        return;
    }
    controller->setWindowTitleBarMoveArea(area);
    emit mainWindowTitleBarMoveAreaChanged(area);
}
