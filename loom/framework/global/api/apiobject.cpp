#include "framework/global/api/apiobject.h"

namespace loom::api {
ApiObject::ApiObject(IApiEngine* e)
    : QObject()
    , Contextable(e ? e->iocContext() : brio::modularity::ContextPtr())
    , m_engine(e)
{ }
} // namespace loom::api
