#pragma once

#include <QString>
#include <QVariantList>

#include "brio/modularity/inject.h"

#include "framework/actions/iactionsdispatcher.h"
#include "framework/global/api/apiobject.h"

namespace loom::actions::api {
// "LoomInternal.Dispatcher": scripts of the framework dispatch actions by code. Only int arguments pass;
// anything else travels inside an action query's parameters.
class DispatcherApi : public loom::api::ApiObject
{
    Q_OBJECT

public:
    explicit DispatcherApi(loom::api::IApiEngine* e);

    Q_INVOKABLE void dispatch(const QString& action, const QVariantList& args);
    Q_INVOKABLE void dispatch(const QString& action);

private:
    brio::modularity::ContextInject<IActionsDispatcher> m_dispatcher { this };
};
} // namespace loom::actions::api
