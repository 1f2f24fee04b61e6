#include "framework/ui/guiapplication.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QMetaObject>
#include <QQmlApplicationEngine>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQuickWindow>
#include <QTimer>

#include "brio/logger/log.h"
#include "brio/modularity/ioc.h"

#include "framework/global/globalmodule.h"
#include "framework/global/modularity/qmlioccontext.h"

#include "framework/ui/internal/graphicsapiprovider.h"
#include "framework/ui/iuiengine.h"

using namespace loom;
using namespace loom::ui;
using brio::modularity::ContextPtr;

namespace {
constexpr int DELAYED_INIT_MS = 5000;
}

GuiApplication::GuiApplication(const std::shared_ptr<CmdOptions>& options)
    : BaseApplication(options)
    , m_delayedInitTimer(std::make_unique<QTimer>())
{ }

GuiApplication::~GuiApplication() = default;

void GuiApplication::queue(std::function<void(GuiApplication*)> call)
{
    std::weak_ptr<BaseApplication> weak = weak_from_this();
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [weak, call = std::move(call)]() {
            if (std::shared_ptr<BaseApplication> self = weak.lock()) {
                call(static_cast<GuiApplication*>(self.get()));
            }
        },
        Qt::QueuedConnection);
}

void GuiApplication::doSetup(const std::shared_ptr<CmdOptions>& options)
{
    BaseApplication::doSetup(options);

    m_delayedInitTimer->setSingleShot(true);
    m_delayedInitTimer->setInterval(DELAYED_INIT_MS);
    QObject::connect(m_delayedInitTimer.get(), &QTimer::timeout, [this]() { onDelayedInit(); });
    m_delayedInitTimer->start();

    QQuickWindow::setDefaultAlphaBuffer(true);

    setupGraphicsApi();
}

void GuiApplication::setupGraphicsApi()
{
    // Without a display there is no GPU context to be had: the offscreen platform renders in software,
    // and there is nothing to learn about the machine's graphics.
    if (QGuiApplication::platformName() == u"offscreen") {
        QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
        return;
    }

    m_graphicsApiProvider = std::make_unique<GraphicsApiProvider>(QString::fromStdString(version().stdText()));
    GraphicsApiProvider* provider = m_graphicsApiProvider.get();
    const GraphicsApi required = provider->requiredGraphicsApi();
    if (required != GraphicsApi::Default) {
        LOGI() << "Setting required graphics api: " << GraphicsApiProvider::apiToString(required).toStdString();
        QQuickWindow::setGraphicsApi(static_cast<QSGRendererInterface::GraphicsApi>(required));
    }

    LOGI() << "Using graphics api: " << GraphicsApiProvider::graphicsApiName().toStdString();
    LOGI() << "Gui platform: " << QGuiApplication::platformName().toStdString();

    if (GraphicsApiProvider::graphicsApi() == GraphicsApi::Software) {
        releaseGraphicsApiProviderLater();
        return;
    }

    LOGI() << "Detecting problems with graphics api";
    std::weak_ptr<BaseApplication> weak = weak_from_this();
    provider->listen([this, weak, provider, required](bool ok) {
        if (ok) {
            LOGI() << "No problems detected with graphics api";
            provider->setApiStatus(required, GraphicsApiProvider::Status::Confirmed);
        } else {
            GraphicsApi next = GraphicsApi::Software;
            const bool recorded = provider->switchToNextApi(required, &next);
            LOGE() << "Detected problems with graphics api; switching from "
                   << GraphicsApiProvider::apiToString(required).toStdString() << " to "
                   << GraphicsApiProvider::apiToString(next).toStdString();
            // A restart that cannot find the new choice would meet the same failure, and restart again,
            // for ever.
            if (!recorded) {
                LOGE() << "The graphics api choice could not be recorded; not restarting";
            } else if (std::shared_ptr<BaseApplication> self = weak.lock()) {
                self->restart();
            }
        }
        // Not from inside its own callback.
        releaseGraphicsApiProviderLater();
    });
}

void GuiApplication::releaseGraphicsApiProviderLater()
{
    std::weak_ptr<BaseApplication> weak = weak_from_this();
    QTimer::singleShot(1, [weak]() {
        if (std::shared_ptr<BaseApplication> self = weak.lock()) {
            static_cast<GuiApplication*>(self.get())->m_graphicsApiProvider.reset();
        }
    });
}

void GuiApplication::onDelayedInit()
{
    if (GlobalModule* global = globalModule()) {
        global->onDelayedInit();
    }
    for (modularity::IModuleSetup* m : modules()) {
        m->onDelayedInit();
    }
}

void GuiApplication::doFinish()
{
    m_delayedInitTimer->stop();
    m_graphicsApiProvider.reset();
    BaseApplication::doFinish();
}

void GuiApplication::startupScenario(const ContextPtr& ctx)
{
    queue([ctx](GuiApplication* self) {
        if (self->loadMainWindow(ctx)) {
            self->queue([ctx](GuiApplication* self) { self->doStartupScenario(ctx); });
        }
    });
}

bool GuiApplication::loadMainWindow(const ContextPtr& ctx)
{
    IF_ASSERT_FAILED(ctx && ctx->id)
    {
        return false;
    }

    const std::shared_ptr<IUiEngine> uiengine = brio::modularity::contextIoc(ctx)->resolve<IUiEngine>("ui");
    IF_ASSERT_FAILED(uiengine)
    {
        return false;
    }

    QQmlApplicationEngine* engine = uiengine->qmlAppEngine();
    IF_ASSERT_FAILED(engine)
    {
        return false;
    }

    QQmlComponent component(engine, mainWindowQmlPath("linux"));
    if (!component.isReady()) {
        LOGE() << "Failed to load main qml file, err: " << component.errorString();
        // A process without a window would still take every later start's hand-off: end it.
        QCoreApplication::exit(-1);
        return false;
    }

    auto* qmlContext = new QQmlContext(engine, nullptr);
    qmlContext->setObjectName(QString("QQmlContext: %1").arg(ctx->id));
    auto* marker = new QmlIoCContext(qmlContext);
    marker->ctx = ctx;
    qmlContext->setContextProperty("ioc_context", QVariant::fromValue(marker));

    QObject* object = component.create(qmlContext);
    auto* window = qobject_cast<QQuickWindow*>(object);
    if (!window) {
        delete object;
        delete qmlContext;
        LOGE() << "failed Qml load\n";
        QCoreApplication::exit(-1);
        return false;
    }
    // The context goes with the window.
    qmlContext->setParent(window);

    // Handled here, a scene graph that cannot start would make Qt Quick end the process at once, before
    // the graphics check could move to the next graphics API.
    QObject::connect(window, &QQuickWindow::sceneGraphError, window,
        [](QQuickWindow::SceneGraphError, const QString& message) { LOGE() << message; });

    window->setVisible(true);
    m_windows[ctx->id] = window;
    return true;
}

void GuiApplication::deinitContext(ContextData& data)
{
    const auto it = m_windows.find(data.ctx->id);
    if (it != m_windows.end()) {
        QWindow* window = it->second;
        m_windows.erase(it);
        window->hide();
        delete window;
    }

    if (const auto uiengine = brio::modularity::contextIoc(data.ctx)->resolve<IUiEngine>("ui")) {
        uiengine->quit();
    }

    BaseApplication::deinitContext(data);
}
