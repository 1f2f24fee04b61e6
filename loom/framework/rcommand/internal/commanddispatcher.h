#pragma once

#include <map>
#include <set>
#include <string>

#include "framework/rcommand/icommanddispatcher.h"

namespace loom::rcommand {
class CommandDispatcher : public ICommandDispatcher
{
public:
    ~CommandDispatcher() override;

    using ICommandDispatcher::onRequest;
    void onRequest(Commandable* client, const Command& command, const Handler& handler) override;
    Ret dispatch(const Request& request) override;
    void unReg(Commandable* client) override;

private:
    struct Entry
    {
        Commandable* client = nullptr;
        Handler handler;
    };

    // Keyed by the command's text: parameters never take part in finding the handler.
    std::map<std::string, Entry> m_clients;
};
} // namespace loom::rcommand
