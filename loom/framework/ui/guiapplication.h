#pragma once

#include <map>
#include <memory>

#include <QString>

#include "framework/global/baseapplication.h"

class QTimer;
class QWindow;

namespace loom::ui {
class GraphicsApiProvider;

// The base of a GUI application. Before any window exists it chooses the graphics API, remembering per
// version which one works and moving to the next one (after a restart) when the first frames log a
// graphics failure. Each window context then loads its main window from QML before the application's
// start-up scenario runs for it; modules get a delayed initialisation 5 s after set-up. Main thread only.
class GuiApplication : public BaseApplication
{
public:
    explicit GuiApplication(const std::shared_ptr<CmdOptions>& options);
    ~GuiApplication() override;

protected:
    void doSetup(const std::shared_ptr<CmdOptions>& options) override;
    void doFinish() override;

    void startupScenario(const brio::modularity::ContextPtr& ctx) override;
    void deinitContext(ContextData& data) override;

    virtual QString mainWindowQmlPath(const QString& platform) const = 0;
    virtual bool loadMainWindow(const brio::modularity::ContextPtr& ctx);
    virtual void doStartupScenario(const brio::modularity::ContextPtr& ctx) = 0;

    // Runs `call` from the event loop, unless the application is gone by then.
    void queue(std::function<void(GuiApplication*)> call);

private:
    void onDelayedInit();
    void setupGraphicsApi();

    void releaseGraphicsApiProviderLater();

    std::map<uint16_t, QWindow*> m_windows;
    std::unique_ptr<QTimer> m_delayedInitTimer;
    // Lives until its check has answered; released with the application at the latest.
    std::unique_ptr<GraphicsApiProvider> m_graphicsApiProvider;
};
} // namespace loom::ui
