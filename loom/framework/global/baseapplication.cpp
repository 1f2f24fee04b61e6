#include "baseapplication.h"

#include <algorithm>
#include <thread>

#include <QCoreApplication>
#include <QDir>
#include <QGuiApplication>
#include <QMetaObject>
#include <QProcess>
#include <QStringList>
#include <QThreadPool>

#include "brio/async/threadqueuepool.h"
#include "brio/logger/log.h"
#include "brio/modularity/ioc.h"

#include "globalmodule.h"

using namespace loom;
using brio::modularity::ContextPtr;
using modularity::IContextSetup;
using modularity::IModuleSetup;


BaseApplication::BaseApplication(const std::shared_ptr<CmdOptions>& options)
    : m_options(options)
{ }

BaseApplication::~BaseApplication()
{
    // Normally gone at finish; an application destroyed without finishing still frees them.
    for (ContextData& data : m_contexts) {
        for (IContextSetup* setup : data.setups) {
            delete setup;
        }
    }
    deleteModules();
}

String BaseApplication::name() const
{
    return String("Marigold");
}

String BaseApplication::title() const
{
    return String("Marigold");
}

bool BaseApplication::isDevelopmentBuild() const
{
    return false;
}

Version BaseApplication::version() const
{
    static const Version version { std::string(MG_VERSION) };
    return version;
}

Version BaseApplication::fullVersion() const
{
    static const Version fullVersion = version();
    return fullVersion;
}

String BaseApplication::buildNumber() const
{
    return String("263060742");
}

String BaseApplication::revision() const
{
    return String();
}

IApplication::RunMode BaseApplication::runMode() const
{
    return m_runMode;
}

bool BaseApplication::isHeadless() const
{
    return m_runMode == RunMode::Console || m_runMode == RunMode::AudioPluginRegistration;
}

void BaseApplication::setup()
{
    doSetup(m_options);
}

void BaseApplication::finish()
{
    doFinish();
}

void BaseApplication::restart()
{
    m_restartRequest = 1;
    QCoreApplication::exit(0);
}

void BaseApplication::addModule(IModuleSetup* module)
{
    m_modules.push_back(module);
}

void BaseApplication::setRunMode(const RunMode& mode)
{
    m_runMode = mode;
}

void BaseApplication::postToEventLoop(std::function<void(BaseApplication*)> call)
{
    std::weak_ptr<BaseApplication> weak = weak_from_this();
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [weak, call = std::move(call)]() {
            if (std::shared_ptr<BaseApplication> self = weak.lock()) {
                call(self.get());
            }
        },
        Qt::QueuedConnection);
}

void BaseApplication::doSetup(const std::shared_ptr<CmdOptions>& options)
{
    IF_ASSERT_FAILED(options)
    {
        return;
    }

    m_runMode = options->runMode;

    brio::modularity::globalIoc()->registerService<IApplication>(
        "global", std::static_pointer_cast<IApplication>(shared_from_this()));

    m_globalModule = new GlobalModule();

    // Each step runs over every module before the next starts, so a module resolving others in
    // resolveServices finds everything registered.
    m_globalModule->registerResources();
    m_globalModule->registerServices();
    m_globalModule->registerUiTypes();

    for (IModuleSetup* m : m_modules) {
        m->registerResources();
        m->registerServices();
    }

    m_globalModule->resolveServices();
    m_globalModule->registerScriptApi();

    for (IModuleSetup* m : m_modules) {
        m->registerUiTypes();
        m->resolveServices();
        m->registerScriptApi();
    }

    applyCommandLineOptions(options);

    m_globalModule->onPreInit(m_runMode);
    for (IModuleSetup* m : m_modules) {
        m->onPreInit(m_runMode);
    }

    m_globalModule->onInit(m_runMode);
    for (IModuleSetup* m : m_modules) {
        m->onInit(m_runMode);
    }

    m_globalModule->onAllModulesInited(m_runMode);
    for (IModuleSetup* m : m_modules) {
        m->onAllModulesInited(m_runMode);
    }

    postToEventLoop([](BaseApplication* self) {
        if (self->m_globalModule) {
            self->m_globalModule->onEventLoopStarted();
        }
        for (IModuleSetup* m : self->m_modules) {
            m->onEventLoopStarted();
        }
    });
}

void BaseApplication::doFinish()
{
    if (QThreadPool* pool = QThreadPool::globalInstance()) {
        LOGI() << "activeThreadCount: " << pool->activeThreadCount();
        pool->waitForDone();
    }

    // Calls other threads queued for this one may still reach services that are about to go.
    brio::async::threadQueuePool().processMessages(std::this_thread::get_id());

    for (const ContextPtr& ctx : contexts()) {
        destroyContext(ctx);
    }

    for (IModuleSetup* m : m_modules) {
        m->onDeinit();
    }
    if (m_globalModule) {
        m_globalModule->onDeinit();
    }

    for (IModuleSetup* m : m_modules) {
        m->onAllModulesDeinited();
    }
    if (m_globalModule) {
        m_globalModule->onAllModulesDeinited();
    }

    deleteModules();

    brio::modularity::resetAllIocs();

    if (m_restartRequest == 1) {
        const QStringList args = QCoreApplication::arguments();
        if (!args.isEmpty()) {
            QProcess::startDetached(args.first(), args.mid(1), QDir::currentPath());
        }
    }
}

void BaseApplication::deleteModules()
{
    for (IModuleSetup* m : m_modules) {
        delete m;
    }
    m_modules.clear();

    delete m_globalModule;
    m_globalModule = nullptr;
}

void BaseApplication::applyCommandLineOptions(const std::shared_ptr<CmdOptions>& options)
{
    if (options && options->loggerLevel && m_globalModule) {
        m_globalModule->setLoggerLevel(*options->loggerLevel);
    }
}

std::shared_ptr<CmdOptions> BaseApplication::makeContextOptions(const StringList&) const
{
    return m_options;
}

void BaseApplication::beforeContextSetup(const ContextPtr&)
{ }

BaseApplication::ContextData* BaseApplication::findContextData(uint16_t id)
{
    auto it = std::find_if(
        m_contexts.begin(), m_contexts.end(), [id](const ContextData& data) { return data.ctx->id == id; });
    return it == m_contexts.end() ? nullptr : &(*it);
}

BaseApplication::ContextData& BaseApplication::contextData(const ContextPtr& ctx)
{
    if (ContextData* data = findContextData(ctx->id)) {
        return *data;
    }

    ContextData data;
    data.ctx = ctx;
    if (m_globalModule) {
        if (IContextSetup* setup = m_globalModule->createContextSetup(ctx)) {
            data.setups.push_back(setup);
        }
    }
    for (IModuleSetup* m : m_modules) {
        if (IContextSetup* setup = m->createContextSetup(ctx)) {
            data.setups.push_back(setup);
        }
    }
    m_contexts.push_back(std::move(data));
    return m_contexts.back();
}

ContextPtr BaseApplication::setupNewContext(const StringList& args)
{
    static int lastContextId = 0;

    ContextPtr ctx = std::make_shared<brio::modularity::Context>();
    ctx->id = static_cast<uint16_t>(++lastContextId);

    ContextData& data = contextData(ctx);
    data.initializing = true;
    data.options = makeContextOptions(args);

    LOGI() << "Creating new context with id: " << ctx->id;

    // Three turns of the event loop, so that what each step shows (a splash screen, the window) can paint.
    const uint16_t id = ctx->id;
    postToEventLoop([ctx, id](BaseApplication* self) {
        self->beforeContextSetup(ctx);
        self->postToEventLoop([ctx, id](BaseApplication* self) {
            if (ContextData* data = self->findContextData(id)) {
                self->setupContext(*data);
            }
            self->postToEventLoop([ctx, id](BaseApplication* self) {
                ContextData* data = self->findContextData(id);
                if (!data) {
                    return;
                }
                data->initializing = false;
                self->startupScenario(ctx);
            });
        });
    });

    return ctx;
}

void BaseApplication::setupContext(ContextData& data)
{
    for (IContextSetup* s : data.setups) {
        s->registerServices();
    }
    for (IContextSetup* s : data.setups) {
        s->resolveServices();
    }

    // The application's run mode, not the context's options.
    const RunMode mode = m_runMode;
    for (IContextSetup* s : data.setups) {
        s->onPreInit(mode);
    }
    for (IContextSetup* s : data.setups) {
        s->onInit(mode);
    }
    for (IContextSetup* s : data.setups) {
        s->onAllModulesInited(mode);
    }
}

void BaseApplication::destroyContext(const ContextPtr& ctx)
{
    IF_ASSERT_FAILED(ctx)
    {
        return;
    }

    LOGI() << "Destroying context with id: " << ctx->id;

    auto it = std::find_if(
        m_contexts.begin(), m_contexts.end(), [&ctx](const ContextData& data) { return data.ctx->id == ctx->id; });
    if (it == m_contexts.end()) {
        LOGW() << "Context not found: " << ctx->id;
        return;
    }

    IF_ASSERT_FAILED(!it->initializing)
    {
        return;
    }

    deinitContext(*it);
    m_contexts.erase(it);
}

void BaseApplication::deinitContext(ContextData& data)
{
    for (IContextSetup* s : data.setups) {
        s->onDeinit();
    }
    for (IContextSetup* s : data.setups) {
        s->onAllModulesDeinited();
    }
    for (IContextSetup* s : data.setups) {
        delete s;
    }
    data.setups.clear();

    brio::modularity::removeContextIoc(data.ctx);
}

int BaseApplication::contextCount() const
{
    return static_cast<int>(m_contexts.size());
}

std::vector<ContextPtr> BaseApplication::contexts() const
{
    std::vector<ContextPtr> result;
    result.reserve(m_contexts.size());
    for (const ContextData& data : m_contexts) {
        result.push_back(data.ctx);
    }
    return result;
}

void BaseApplication::processEvents()
{
    QCoreApplication::processEvents();
    if (const std::shared_ptr<ITickerProvider>& ticker = m_tickerProvider.get()) {
        ticker->ensureRunning();
    }
}

QWindow* BaseApplication::focusWindow() const
{
    return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) ? QGuiApplication::focusWindow() : nullptr;
}

bool BaseApplication::notify(QObject* object, QEvent* event)
{
    QCoreApplication* app = QCoreApplication::instance();
    return app ? app->notify(object, event) : false;
}

Qt::KeyboardModifiers BaseApplication::keyboardModifiers() const
{
    return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) ? QGuiApplication::keyboardModifiers()
                                                                        : Qt::NoModifier;
}
