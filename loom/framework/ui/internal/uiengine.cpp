#include "framework/ui/internal/uiengine.h"

#include <QQmlApplicationEngine>
#include <QQmlContext>

#include "framework/global/modularity/qmlioccontext.h"

using namespace loom::ui;

UiEngine::UiEngine(const brio::modularity::ContextPtr& ctx)
    : m_ctx(ctx)
{ }

UiEngine::~UiEngine() = default;

QQmlEngine* UiEngine::qmlEngine() const
{
    if (!m_engine) {
        // Made on first use: only a window that loads QML needs an engine.
        auto* self = const_cast<UiEngine*>(this);
        self->m_engine = std::make_unique<QQmlApplicationEngine>();
        QQmlContext* root = m_engine->rootContext();
        root->setObjectName(QString("Root QQmlContext: %1").arg(m_ctx ? m_ctx->id : 0));

        // Objects made by QML find their window through this marker.
        auto* marker = new QmlIoCContext(m_engine.get());
        marker->ctx = m_ctx;
        root->setContextProperty("ioc_context", QVariant::fromValue(marker));
    }
    return m_engine.get();
}

void UiEngine::quit()
{
    if (!m_engine) {
        return;
    }
    m_engine->quit();
    m_engine.reset();
}
