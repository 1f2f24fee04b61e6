#include "framework/actions/internal/actionsdispatcher.h"

#include "brio/logger/log.h"

using namespace loom::actions;

void ActionsDispatcher::dispatch(const ActionCode& code, const ActionData& data)
{
    const auto it = m_handlers.find(code);
    if (it == m_handlers.end()) {
        LOGW() << "not a registered action: " << code;
        return;
    }
    // A copy: the handler may unregister itself.
    const Handler handler = it->second;
    handler(data);
}

void ActionsDispatcher::reg(const ActionCode& code, const Handler& handler)
{
    m_handlers[code] = handler;
}

void ActionsDispatcher::unReg(const ActionCode& code)
{
    m_handlers.erase(code);
}

bool ActionsDispatcher::isReg(const ActionCode& code) const
{
    return m_handlers.count(code) > 0;
}
