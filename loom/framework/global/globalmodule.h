#pragma once

#include <memory>
#include <optional>
#include <string>

#include "brio/logger/logtypes.h"
#include "brio/modularity/inject.h"

#include "framework/global/io/ifilesystem.h"
#include "framework/global/modularity/imodulesetup.h"
#include "framework/global/ticker.h"

namespace loom {
class GlobalConfiguration;
class SystemInfo;
class TickerProvider;
class ApplicationEventController;

// The framework's first module: created by the application itself, it runs each set-up phase before the
// listed modules and each finish phase after them. It publishes the base services, starts logging and the
// main thread's ticker, and at the end shuts cross-thread delivery down.
class GlobalModule : public modularity::IModuleSetup
{
public:
    GlobalModule();
    ~GlobalModule() override;

    std::string moduleName() const override;

    void registerServices() override;
    void registerScriptApi() override;

    void onPreInit(const IApplication::RunMode& mode) override;
    void onInit(const IApplication::RunMode& mode) override;
    void onDeinit() override;

    modularity::IContextSetup* createContextSetup(const modularity::ContextPtr& ctx) override;

    // Applied by onPreInit instead of the normal level.
    void setLoggerLevel(const brio::logger::Level& level);

private:
    brio::modularity::GlobalInject<io::IFileSystem> m_fileSystem;
    std::shared_ptr<GlobalConfiguration> m_configuration;
    std::shared_ptr<SystemInfo> m_systemInfo;
    std::shared_ptr<TickerProvider> m_tickerProvider;
    std::shared_ptr<ApplicationEventController> m_appEventController;
    // Declared last so that it is removed from the provider first.
    Ticker m_mainThreadTicker;
    std::optional<brio::logger::Level> m_loggerLevel;
};

// The global module has nothing to do per context.
class GlobalContext : public modularity::IContextSetup
{
public:
    using modularity::IContextSetup::IContextSetup;
};
} // namespace loom
