#include "framework/global/api/jsapiengine.h"

#include <QJSEngine>
#include <QVariant>

namespace loom::api {
namespace {
constexpr int DEFAULT_API_VERSION = 2;
}

JsApiEngine::JsApiEngine(QJSEngine* e, const brio::modularity::ContextPtr& iocCtx, CallerInfo callerInfo)
    : m_engine(e)
    , m_iocContext(iocCtx)
    , m_callerInfo(std::move(callerInfo))
{
    bool ok = false;
    const int version = m_engine->property("apiversion").toInt(&ok);
    m_apiversion = ok ? version : DEFAULT_API_VERSION;
    m_callerInfo.apiversion = m_apiversion;

    m_freezeFn = m_engine->evaluate(QStringLiteral("Object.freeze"));
}

const brio::modularity::ContextPtr& JsApiEngine::iocContext() const
{
    return m_iocContext;
}

int JsApiEngine::apiversion() const
{
    return m_apiversion;
}

CallerInfo JsApiEngine::callerInfo() const
{
    return m_callerInfo;
}

QJSValue JsApiEngine::newQObject(QObject* o)
{
    if (o && !o->parent()) {
        o->setParent(m_engine);
    }
    return m_engine->newQObject(o);
}

QJSValue JsApiEngine::newObject()
{
    return m_engine->newObject();
}

QJSValue JsApiEngine::newArray(unsigned int length)
{
    return m_engine->newArray(length);
}

QJSValue JsApiEngine::freeze(const QJSValue& val)
{
    return m_freezeFn.call({ val });
}
} // namespace loom::api
