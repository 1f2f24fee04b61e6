#pragma once

#include <QPointer>
#include <QWindow>

#include "framework/ui/imainwindow.h"

namespace loom::ui {
class MainWindow : public IMainWindow
{
public:
    QWindow* qWindow() const override;
    void setWindow(QWindow* window) override;
    void requestShowOnTop() override;

private:
    QPointer<QWindow> m_window;
};
} // namespace loom::ui
