#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "brio/modularity/inject.h"

#include "framework/global/cmdoptions.h"
#include "framework/global/iapplication.h"
#include "framework/global/itickerprovider.h"
#include "framework/global/modularity/imodulesetup.h"

namespace loom {
class GlobalModule;

// The root of a running program: owns the modules and drives them through the set-up phases, one phase
// over all modules before the next (the global module first), sets up and tears down contexts, and at
// finish runs the de-initialisation phases (the global module last). Must be owned by a std::shared_ptr
// before setup, since it registers itself as IApplication. Main thread only.
class BaseApplication : public IApplication, public std::enable_shared_from_this<BaseApplication>
{
public:
    explicit BaseApplication(const std::shared_ptr<CmdOptions>& options);
    ~BaseApplication() override;

    String name() const override;
    String title() const override;
    bool isDevelopmentBuild() const override;
    Version version() const override;
    Version fullVersion() const override;
    String buildNumber() const override;
    String revision() const override;

    RunMode runMode() const override;
    bool isHeadless() const override;

    void setup() override;
    void finish() override;
    void restart() override;

    brio::modularity::ContextPtr setupNewContext(const StringList& args = {}) override;
    void destroyContext(const brio::modularity::ContextPtr& ctx) override;
    int contextCount() const override;
    std::vector<brio::modularity::ContextPtr> contexts() const override;

    void processEvents() override;
    QWindow* focusWindow() const override;
    bool notify(QObject* object, QEvent* event) override;
    Qt::KeyboardModifiers keyboardModifiers() const override;

    // Takes ownership; modules run their phases in the order they were added.
    void addModule(modularity::IModuleSetup* module);
    void setRunMode(const RunMode& mode);

protected:
    struct ContextData
    {
        brio::modularity::ContextPtr ctx;
        // From creation until the start-up scenario starts; such a context cannot be destroyed.
        bool initializing = false;
        std::shared_ptr<CmdOptions> options;
        // Owned; the global module's first, then in module order.
        std::vector<modularity::IContextSetup*> setups;
    };

    virtual void doSetup(const std::shared_ptr<CmdOptions>& options);
    virtual void doFinish();
    virtual void applyCommandLineOptions(const std::shared_ptr<CmdOptions>& options);
    virtual std::shared_ptr<CmdOptions> makeContextOptions(const StringList& args) const;
    virtual void beforeContextSetup(const brio::modularity::ContextPtr& ctx);
    virtual void setupContext(ContextData& data);
    virtual void startupScenario(const brio::modularity::ContextPtr& ctx) = 0;
    virtual void deinitContext(ContextData& data);

    // Finds the context's record, or makes it with the modules' context set-ups.
    ContextData& contextData(const brio::modularity::ContextPtr& ctx);

    GlobalModule* globalModule() const { return m_globalModule; }
    const std::vector<modularity::IModuleSetup*>& modules() const { return m_modules; }
    const std::shared_ptr<CmdOptions>& options() const { return m_options; }

private:
    // Runs `call` on the application object from the event loop, unless the application is gone by then.
    void postToEventLoop(std::function<void(BaseApplication*)> call);
    ContextData* findContextData(uint16_t id);
    void deleteModules();

    brio::modularity::GlobalInject<ITickerProvider> m_tickerProvider;
    RunMode m_runMode = RunMode::Gui;
    GlobalModule* m_globalModule = nullptr;
    std::vector<modularity::IModuleSetup*> m_modules;
    std::shared_ptr<CmdOptions> m_options;
    std::vector<ContextData> m_contexts;
    int32_t m_restartRequest = 0;
};

// An application without a user interface: what it does for a context is its own doStartupScenario.
class ConsoleApplication : public BaseApplication
{
public:
    using BaseApplication::BaseApplication;

protected:
    void startupScenario(const brio::modularity::ContextPtr& ctx) override { doStartupScenario(ctx); }
    virtual void doStartupScenario(const brio::modularity::ContextPtr& ctx) = 0;
};
} // namespace loom
