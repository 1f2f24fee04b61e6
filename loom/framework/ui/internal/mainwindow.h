#pragma once

#include "brio/async/asyncable.h"

#include "framework/ui/imainwindow.h"

namespace loom::ui {
class MainWindow : public IMainWindow, public brio::async::Asyncable
{
public:
    void init(MainWindowBridge* bridge) override;
    void deinit() override;

    QWindow* qWindow() const override;

    void requestShowOnBack() override;
    void requestShowOnFront() override;

    bool isFullScreen() const override;
    brio::async::Notification isFullScreenChanged() const override;
    void toggleFullScreen() override;

    QScreen* screen() const override;

private:
    MainWindowBridge* m_bridge = nullptr;
    // Outlives bridges: subscribers keep it across a bridge's replacement.
    brio::async::Notification m_isFullScreenChanged;
};
} // namespace loom::ui
