#pragma once

#include <string>

#include "brio/modularity/context.h"

#include "framework/global/iapplication.h"

namespace loom::modularity {
using brio::modularity::Context;
using brio::modularity::ContextPtr;

// A module's part in one context (one top-level window): its phases run when the context is set up and
// torn down.
class IContextSetup
{
public:
    explicit IContextSetup(const ContextPtr& ctx)
        : m_ctx(ctx)
    { }
    virtual ~IContextSetup() = default;

    const ContextPtr& iocContext() const { return m_ctx; }

    virtual void registerServices() { }
    virtual void resolveServices() { }

    virtual void onPreInit(const IApplication::RunMode& /*mode*/) { }
    virtual void onInit(const IApplication::RunMode& /*mode*/) { }
    virtual void onAllModulesInited(const IApplication::RunMode& /*mode*/) { }
    virtual void onDeinit() { }
    virtual void onAllModulesDeinited() { }

private:
    ContextPtr m_ctx;
};

// A module: publishes its services in the process-wide container and takes part in the application's
// set-up and finish phases, which run over all modules one phase at a time.
class IModuleSetup
{
public:
    virtual ~IModuleSetup() = default;

    virtual std::string moduleName() const = 0;

    // Publish this module's services; other modules' services may not be registered yet.
    virtual void registerServices() { }
    // Every module has published its services: resolve them and register into them.
    virtual void resolveServices() { }
    virtual void registerResources() { }
    virtual void registerUiTypes() { }
    virtual void registerScriptApi() { }

    virtual void onPreInit(const IApplication::RunMode& /*mode*/) { }
    virtual void onInit(const IApplication::RunMode& /*mode*/) { }
    virtual void onAllModulesInited(const IApplication::RunMode& /*mode*/) { }
    // Work a GUI application puts off until its window is up.
    virtual void onDelayedInit() { }
    virtual void onDeinit() { }
    virtual void onAllModulesDeinited() { }
    virtual void onEventLoopStarted() { }

    // The application takes ownership; null when the module has nothing per context.
    virtual IContextSetup* createContextSetup(const ContextPtr& /*ctx*/) { return nullptr; }
};
} // namespace loom::modularity
