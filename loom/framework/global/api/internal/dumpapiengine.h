#pragma once

#include <QJSValue>
#include <QQmlEngine>

#include "framework/global/api/iapiengine.h"

namespace loom::api {
// The engine API objects see while the register describes them: a private script engine, no IoC
// context, API version 2.
class DumpApiEngine : public IApiEngine
{
public:
    DumpApiEngine();

    const brio::modularity::ContextPtr& iocContext() const override;
    int apiversion() const override;
    CallerInfo callerInfo() const override;

    QJSValue newQObject(QObject* o) override;
    QJSValue newObject() override;
    QJSValue newArray(unsigned int length = 0) override;
    QJSValue freeze(const QJSValue& val) override;

private:
    QQmlEngine m_engine;
    QJSValue m_freezeFn;
};
} // namespace loom::api
