#include "framework/actions/api/dispatcherapi.h"

#include "brio/logger/log.h"

using namespace loom::actions;
using namespace loom::actions::api;

DispatcherApi::DispatcherApi(loom::api::IApiEngine* e)
    : loom::api::ApiObject(e)
{ }

void DispatcherApi::dispatch(const QString& action, const QVariantList& args)
{
    ActionData data;
    size_t index = 0;
    for (const QVariant& arg : args) {
        if (arg.typeId() == QMetaType::Int) {
            data.insertArg<int>(index++, arg.toInt());
        } else {
            LOGE() << "unknown type: " << (arg.metaType().isValid() ? arg.metaType().name() : "");
        }
    }
    const auto& dispatcher = m_dispatcher();
    if (!dispatcher) {
        LOGE() << "no actions dispatcher in this context, dropped: " << action.toStdString();
        return;
    }
    dispatcher->dispatch(action.toStdString(), data);
}

void DispatcherApi::dispatch(const QString& action)
{
    dispatch(action, QVariantList());
}
