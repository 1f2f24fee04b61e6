#include "framework/actions/internal/actionsdispatcher.h"

#include "brio/logger/log.h"

#include "framework/actions/actionable.h"

using namespace loom::actions;

Actionable::~Actionable()
{
    if (m_dispatcher) {
        m_dispatcher->unReg(this);
    }
}

ActionsDispatcher::~ActionsDispatcher()
{
    for (auto& [code, entry] : m_handlers) {
        if (entry.client && entry.client->actionsDispatcher() == this) {
            entry.client->setActionsDispatcher(nullptr);
        }
    }
}

void ActionsDispatcher::dispatch(const ActionCode& code, const ActionData& data)
{
    const auto it = m_handlers.find(code);
    if (it == m_handlers.end()) {
        LOGW() << "not a registered action: " << code;
        return;
    }
    // A copy: the handler may unregister itself.
    const Handler handler = it->second.handler;
    m_preDispatch.send(code);
    handler(data);
    m_postDispatch.send(code);
}

void ActionsDispatcher::reg(const ActionCode& code, const Handler& handler)
{
    reg(nullptr, code, handler);
}

void ActionsDispatcher::unReg(const ActionCode& code)
{
    m_handlers.erase(code);
}

bool ActionsDispatcher::isReg(const ActionCode& code) const
{
    return m_handlers.count(code) > 0;
}

void ActionsDispatcher::reg(Actionable* client, const ActionCode& code, const Handler& handler)
{
    m_handlers[code] = Entry { client, handler };
    if (client) {
        client->setActionsDispatcher(this);
    }
}

void ActionsDispatcher::unReg(Actionable* client)
{
    if (!client || client->actionsDispatcher() != this) {
        return;
    }
    for (auto it = m_handlers.begin(); it != m_handlers.end();) {
        it = it->second.client == client ? m_handlers.erase(it) : std::next(it);
    }
    client->setActionsDispatcher(nullptr);
}

brio::async::Channel<ActionCode> ActionsDispatcher::preDispatch() const
{
    return m_preDispatch;
}

brio::async::Channel<ActionCode> ActionsDispatcher::postDispatch() const
{
    return m_postDispatch;
}
