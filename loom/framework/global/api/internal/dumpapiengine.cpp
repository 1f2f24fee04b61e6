#include "framework/global/api/internal/dumpapiengine.h"

namespace loom::api {
DumpApiEngine::DumpApiEngine()
    : m_engine(nullptr)
{
    m_freezeFn = m_engine.evaluate(QStringLiteral("Object.freeze"));
}

const brio::modularity::ContextPtr& DumpApiEngine::iocContext() const
{
    static const brio::modularity::ContextPtr noContext;
    return noContext;
}

int DumpApiEngine::apiversion() const
{
    return 2;
}

CallerInfo DumpApiEngine::callerInfo() const
{
    CallerInfo info;
    info.apiversion = apiversion();
    return info;
}

QJSValue DumpApiEngine::newQObject(QObject* o)
{
    // The dump deletes the objects it made itself; the script engine must not collect them first.
    if (o) {
        QJSEngine::setObjectOwnership(o, QJSEngine::CppOwnership);
    }
    return m_engine.newQObject(o);
}

QJSValue DumpApiEngine::newObject()
{
    return m_engine.newObject();
}

QJSValue DumpApiEngine::newArray(unsigned int length)
{
    return m_engine.newArray(length);
}

QJSValue DumpApiEngine::freeze(const QJSValue& val)
{
    return m_freezeFn.call({ val });
}
} // namespace loom::api
