#pragma once

#include <functional>

#include "brio/async/channel.h"
#include "brio/modularity/imoduleinterface.h"

#include "framework/actions/actiontypes.h"

namespace loom::actions {
class Actionable;

// One per window: passes an action code and its data to the handler that registered for the code.
// Main thread only; dispatch calls the handler before it returns.
class IActionsDispatcher : public brio::modularity::IModuleContextInterface
{
    INTERFACE_ID(IActionsDispatcher)

public:
    using Handler = std::function<void(const ActionData&)>;
    using PlainHandler = std::function<void()>;

    virtual ~IActionsDispatcher() = default;

    virtual void dispatch(const ActionCode& code, const ActionData& data = ActionData()) = 0;

    virtual void reg(const ActionCode& code, const Handler& handler) = 0;
    virtual void unReg(const ActionCode& code) = 0;
    virtual bool isReg(const ActionCode& code) const = 0;

    // A handler owned by the client: it goes when the client is destroyed.
    virtual void reg(Actionable* client, const ActionCode& code, const Handler& handler) = 0;
    void reg(Actionable* client, const ActionCode& code, const PlainHandler& handler)
    {
        reg(client, code, Handler([handler](const ActionData&) { handler(); }));
    }
    // Drops every handler of the client when the client registered them here.
    virtual void unReg(Actionable* client) = 0;

    // Sent with the code right before, and right after, a dispatched action's handler runs.
    virtual brio::async::Channel<ActionCode> preDispatch() const = 0;
    virtual brio::async::Channel<ActionCode> postDispatch() const = 0;
};
} // namespace loom::actions
