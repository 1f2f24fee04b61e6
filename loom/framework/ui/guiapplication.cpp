#include "framework/ui/guiapplication.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QMetaObject>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QTimer>

#include "brio/logger/log.h"
#include "brio/modularity/ioc.h"

#include "framework/global/globalmodule.h"
#include "framework/global/modularity/qmlioccontext.h"

#include "framework/ui/imainwindow.h"
#include "framework/ui/iuiengine.h"

using namespace loom;
using namespace loom::ui;
using brio::modularity::ContextPtr;

namespace {
constexpr int DELAYED_INIT_MS = 5000;
}

GuiApplication::GuiApplication(const std::shared_ptr<CmdOptions>& options)
    : BaseApplication(options)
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

    m_delayedInitTimer = std::make_unique<QTimer>();
    m_delayedInitTimer->setSingleShot(true);
    m_delayedInitTimer->setInterval(DELAYED_INIT_MS);
    QObject::connect(m_delayedInitTimer.get(), &QTimer::timeout, [this]() { onDelayedInit(); });
    m_delayedInitTimer->start();

    QQuickWindow::setDefaultAlphaBuffer(true);

    // Without a display there is no GPU context to be had: the offscreen platform renders in software.
    if (QGuiApplication::platformName() == u"offscreen") {
        QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    } else {
        QQuickWindow::setGraphicsApi(QSGRendererInterface::OpenGL);
    }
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
    if (m_delayedInitTimer) {
        m_delayedInitTimer->stop();
    }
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
    const std::shared_ptr<IUiEngine> uiengine = brio::modularity::contextIoc(ctx)->resolve<IUiEngine>("ui");
    IF_ASSERT_FAILED(uiengine)
    {
        return false;
    }

    QQmlEngine* engine = uiengine->qmlEngine();
    IF_ASSERT_FAILED(engine)
    {
        return false;
    }

    QQmlComponent component(engine, mainWindowQmlPath("linux"));
    if (!component.isReady()) {
        LOGE() << "Failed to load main qml file, err: " << component.errorString().toStdString();
        return false;
    }

    auto* qmlContext = new QQmlContext(engine, engine);
    qmlContext->setObjectName(QString("QQmlContext: %1").arg(ctx->id));
    auto* marker = new QmlIoCContext(qmlContext);
    marker->ctx = ctx;
    qmlContext->setContextProperty("ioc_context", QVariant::fromValue(marker));

    QObject* object = component.create(qmlContext);
    auto* window = qobject_cast<QWindow*>(object);
    if (!window) {
        delete object;
        LOGE() << "failed Qml load\n";
        QCoreApplication::exit(-1);
        return false;
    }

    if (const auto mainWindow = brio::modularity::contextIoc(ctx)->resolve<IMainWindow>("ui")) {
        mainWindow->setWindow(window);
    }

    window->show();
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
