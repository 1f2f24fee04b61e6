#include "framework/actions/internal/actionsdispatcher.h"

#include <algorithm>
#include <vector>

#include "brio/logger/log.h"

#include "framework/actions/actionable.h"

using namespace loom;
using namespace loom::actions;

Actionable::~Actionable()
{
    // Unregistering removes the dispatcher from the list, so walk a copy.
    const std::vector<IActionsDispatcher*> dispatchers = m_dispatchers;
    for (IActionsDispatcher* dispatcher : dispatchers) {
        dispatcher->unregisterClient(this);
    }
}

bool Actionable::isRegisteredWith(const IActionsDispatcher* dispatcher) const
{
    return std::find(m_dispatchers.begin(), m_dispatchers.end(), dispatcher) != m_dispatchers.end();
}

void Actionable::addDispatcher(IActionsDispatcher* dispatcher)
{
    if (!isRegisteredWith(dispatcher)) {
        m_dispatchers.push_back(dispatcher);
    }
}

void Actionable::removeDispatcher(IActionsDispatcher* dispatcher)
{
    m_dispatchers.erase(std::remove(m_dispatchers.begin(), m_dispatchers.end(), dispatcher), m_dispatchers.end());
}

ActionsDispatcher::ActionsDispatcher(const brio::modularity::ContextPtr& ctx)
    : brio::modularity::Contextable(ctx)
{ }

ActionsDispatcher::~ActionsDispatcher()
{
    *m_alive = false;
    for (auto& [code, clients] : m_clientsByAction) {
        for (auto& [client, handlers] : clients) {
            client->removeDispatcher(this);
        }
    }
}

void ActionsDispatcher::dispatch(const ActionCode& code)
{
    static const ActionData empty;
    dispatch(code, empty);
}

void ActionsDispatcher::dispatch(const ActionCode& code, const ActionData& data)
{
    const ActionQuery query(code);
    if (query.isValid()) {
        IF_ASSERT_FAILED(data.empty())
        {
            LOGE() << "not supported action data with query";
        }
        dispatch(query);
        return;
    }

    if (code.rfind("command", 0) == 0) {
        sendToCommands(UriQuery(Uri(code)));
        return;
    }

    if (m_clientsByAction.find(code) == m_clientsByAction.end()) {
        LOGW() << "not a registered action: " << code;
        return;
    }
    doDispatch(code, data);
}

void ActionsDispatcher::dispatch(const ActionQuery& query)
{
    if (query.uri().scheme().rfind("command", 0) == 0) {
        sendToCommands(query);
        return;
    }

    std::string key = query.text();
    if (m_clientsByAction.find(key) == m_clientsByAction.end()) {
        key = query.uri().text();
        if (m_clientsByAction.find(key) == m_clientsByAction.end()) {
            LOGW() << "not a registered action: '" << key << "'";
            return;
        }
    }
    doDispatch(key, ActionData::make_arg(query.text()));
}

void ActionsDispatcher::sendToCommands(const UriQuery& query)
{
    const auto& commands = m_commands();
    if (!commands) {
        // A window without remote commands cannot deliver the request: drop it, visibly.
        LOGW() << "no remote commands in this window, dropped: " << query.text();
        return;
    }
    commands->dispatch(rcommand::Request(query));
}

void ActionsDispatcher::doDispatch(const ActionCode& key, const ActionData& data)
{
    // Handlers may change the maps or destroy this dispatcher: walk a snapshot of the clients and
    // check each one is still registered for the code before touching it.
    std::vector<Actionable*> clients;
    for (const auto& [client, handlers] : m_clientsByAction[key]) {
        clients.push_back(client);
    }
    const std::shared_ptr<bool> alive = m_alive;
    brio::async::Channel<ActionCode> before = m_beforeDispatch;
    brio::async::Channel<ActionCode> after = m_afterDispatch;

    int accepting = 0;
    for (Actionable* client : clients) {
        if (!*alive) {
            return;
        }
        const auto codeIt = m_clientsByAction.find(key);
        if (codeIt == m_clientsByAction.end()) {
            break;
        }
        const auto clientIt = codeIt->second.find(client);
        if (clientIt == codeIt->second.end()) {
            continue;
        }
        if (!client->acceptsAction(key)) {
            continue;
        }
        ++accepting;
        const ClientHandlers& callbacks = clientIt->second;
        const auto cbit = callbacks.find(key);
        IF_ASSERT_FAILED(cbit != callbacks.end())
        {
            continue;
        }
        const HandlerPtr handler = cbit->second;
        before.send(key);
        LOGI() << "try call action: " << key;
        (*handler)(key, data);
    }

    if (accepting == 0) {
        LOGI() << "no one can handle the action: " << key;
        return;
    }
    if (accepting > 1) {
        LOGW() << "More than one client can handle the action, this is not a typical situation.";
    }
    after.send(key);
}

void ActionsDispatcher::reg(Actionable* client, const ActionCode& code, const ActionHandler& handler)
{
    IF_ASSERT_FAILED(client)
    {
        return;
    }
    client->addDispatcher(this);
    m_clientsByAction[code][client].try_emplace(code, std::make_shared<const ActionHandler>(handler));
}

void ActionsDispatcher::reg(Actionable* client, const ActionQuery& query, const ActionQueryHandler& handler)
{
    reg(client, query.text(), ActionHandler([handler](const ActionCode&, const ActionData& data) {
        handler(ActionQuery(data.argAt<std::string>(0)));
    }));
}

void ActionsDispatcher::unregisterClient(Actionable* client)
{
    if (!client) {
        return;
    }
    for (auto& [code, clients] : m_clientsByAction) {
        clients.erase(client);
    }
    client->removeDispatcher(this);
}

bool ActionsDispatcher::isRegisteredClient(Actionable* client) const
{
    return client && client->isRegisteredWith(this);
}

ActionCodeList ActionsDispatcher::registeredActions() const
{
    ActionCodeList codes;
    codes.reserve(m_clientsByAction.size());
    for (const auto& [code, clients] : m_clientsByAction) {
        codes.push_back(code);
    }
    return codes;
}

bool ActionsDispatcher::isReg(const ActionCode& code) const
{
    const auto it = m_clientsByAction.find(code);
    return it != m_clientsByAction.end() && !it->second.empty();
}

void ActionsDispatcher::dump() const
{
    std::string text;
    for (const auto& [code, clients] : m_clientsByAction) {
        text += "'" + code + "'\n";
    }
    LOGD() << "\n" << text;
}

brio::async::Channel<ActionCode> ActionsDispatcher::beforeDispatch() const
{
    return m_beforeDispatch;
}

brio::async::Channel<ActionCode> ActionsDispatcher::afterDispatch() const
{
    return m_afterDispatch;
}
