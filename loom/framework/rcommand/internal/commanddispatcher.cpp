#include "framework/rcommand/internal/commanddispatcher.h"

#include "brio/logger/log.h"

#include "framework/rcommand/commandable.h"

using namespace loom;
using namespace loom::rcommand;

Commandable::~Commandable()
{
    if (m_dispatcher) {
        m_dispatcher->unReg(this);
    }
}

CommandDispatcher::~CommandDispatcher()
{
    for (auto& [command, entry] : m_clients) {
        if (entry.client && entry.client->commandDispatcher() == this) {
            entry.client->setCommandDispatcher(nullptr);
        }
    }
}

void CommandDispatcher::onRequest(Commandable* client, const Command& command, const Handler& handler)
{
    const std::string key = command.text();
    IF_ASSERT_FAILED(m_clients.find(key) == m_clients.end())
    {
        LOGE() << "command already registered: " << key;
        return;
    }
    m_clients[key] = Entry { client, handler };
    if (client) {
        client->setCommandDispatcher(this);
    }
}

Ret CommandDispatcher::dispatch(const Request& request)
{
    const auto it = m_clients.find(request.query.uri().text());
    if (it == m_clients.end()) {
        LOGE() << "not found handler for command: " << request.query.uri().text();
        return Ret(Ret::Code::UnknownError);
    }
    // A copy: the handler may unregister its client.
    const Handler handler = it->second.handler;
    return handler(request);
}

void CommandDispatcher::unReg(Commandable* client)
{
    if (!client || client->commandDispatcher() != this) {
        return;
    }
    for (auto it = m_clients.begin(); it != m_clients.end();) {
        it = it->second.client == client ? m_clients.erase(it) : std::next(it);
    }
    client->setCommandDispatcher(nullptr);
}
