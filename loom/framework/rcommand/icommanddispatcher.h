#pragma once

#include <functional>

#include "brio/modularity/imoduleinterface.h"

#include "framework/global/types/ret.h"
#include "framework/rcommand/rcommandtypes.h"

namespace loom::rcommand {
class Commandable;

// One per window: runs the handler registered for a command. Main thread only.
class ICommandDispatcher : public brio::modularity::IModuleContextInterface
{
    INTERFACE_ID(ICommandDispatcher)

public:
    using Handler = std::function<Ret(const Request&)>;
    using PlainHandler = std::function<void()>;

    virtual ~ICommandDispatcher() = default;

    // One handler per command: a second registration is refused and logged.
    virtual void onRequest(Commandable* client, const Command& command, const Handler& handler) = 0;
    void onRequest(Commandable* client, const Command& command, const PlainHandler& handler)
    {
        onRequest(client, command, Handler([handler](const Request&) {
            handler();
            return Ret(Ret::Code::Ok);
        }));
    }

    // Runs the handler of the request's command; a command without one is an error result.
    virtual Ret dispatch(const Request& request) = 0;

    // Drops every handler of the client when the client registered them here.
    virtual void unReg(Commandable* client) = 0;
};
} // namespace loom::rcommand
