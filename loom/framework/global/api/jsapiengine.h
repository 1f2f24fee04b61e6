#pragma once

#include <QJSValue>

#include "framework/global/api/iapiengine.h"

class QJSEngine;

namespace loom::api {
// IApiEngine over a QJSEngine. The context is referred to, not copied: its holder outlives this engine.
// The API version comes from the engine's dynamic property "apiversion" (2 without one) and also
// overrides the caller's.
class JsApiEngine : public IApiEngine
{
public:
    JsApiEngine(QJSEngine* e, const brio::modularity::ContextPtr& iocCtx, CallerInfo callerInfo);

    const brio::modularity::ContextPtr& iocContext() const override;
    int apiversion() const override;
    CallerInfo callerInfo() const override;

    // A parentless object gets the script engine as its parent, so that it goes with the engine.
    QJSValue newQObject(QObject* o) override;
    QJSValue newObject() override;
    QJSValue newArray(unsigned int length = 0) override;
    QJSValue freeze(const QJSValue& val) override;

private:
    QJSEngine* m_engine = nullptr;
    const brio::modularity::ContextPtr& m_iocContext;
    CallerInfo m_callerInfo;
    int m_apiversion = -1;
    QJSValue m_freezeFn;
};
} // namespace loom::api
