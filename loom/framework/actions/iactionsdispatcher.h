#pragma once

#include <functional>
#include <type_traits>

#include "brio/async/channel.h"
#include "brio/modularity/imoduleinterface.h"

#include "framework/actions/actiontypes.h"

namespace loom::actions {
class Actionable;

// One per window: carries an action code or query to the handlers of every client that accepts it.
// Main thread only. Handlers run synchronously inside dispatch, clients in ascending address order.
// A handler may register, unregister or destroy clients (its own included) while it runs: clients
// removed meanwhile are not visited, clients added meanwhile wait for the next dispatch.
// Codes beginning with "command" and queries whose scheme does go to the window's remote commands.
class IActionsDispatcher : public brio::modularity::IModuleContextInterface
{
    INTERFACE_ID(IActionsDispatcher)

public:
    using ActionHandler = std::function<void(const ActionCode&, const ActionData&)>;
    using ActionQueryHandler = std::function<void(const ActionQuery&)>;
    // Older names kept for the callers that use them.
    using Handler = std::function<void(const ActionData&)>;
    using PlainHandler = std::function<void()>;

    virtual ~IActionsDispatcher() = default;

    virtual void dispatch(const ActionCode& code) = 0;
    virtual void dispatch(const ActionCode& code, const ActionData& data) = 0;
    virtual void dispatch(const ActionQuery& query) = 0;

    // The code, just before each handler call.
    virtual brio::async::Channel<ActionCode> beforeDispatch() const = 0;
    // The code, once after a dispatch that reached at least one accepting client.
    virtual brio::async::Channel<ActionCode> afterDispatch() const = 0;
    brio::async::Channel<ActionCode> preDispatch() const { return beforeDispatch(); }
    brio::async::Channel<ActionCode> postDispatch() const { return afterDispatch(); }

    virtual void unregisterClient(Actionable* client) = 0;

    // A client keeps its first handler of a code; a second registration of the same code is ignored.
    virtual void reg(Actionable* client, const ActionCode& code, const ActionHandler& handler) = 0;
    virtual void reg(Actionable* client, const ActionQuery& query, const ActionQueryHandler& handler) = 0;

    virtual bool isRegisteredClient(Actionable* client) const = 0;
    // Every code ever registered here, in byte order; codes stay listed after their clients are gone.
    virtual ActionCodeList registeredActions() const = 0;

    // Callables without arguments, or taking the data, or taking the code.
    template<typename F>
    requires(!std::is_convertible_v<F, ActionHandler>) void reg(Actionable* client, const ActionCode& code, F func)
    {
        if constexpr (std::is_invocable_v<F, const ActionData&>) {
            reg(client, code, ActionHandler([func](const ActionCode&, const ActionData& d) { func(d); }));
        } else if constexpr (std::is_invocable_v<F, const ActionCode&>) {
            reg(client, code, ActionHandler([func](const ActionCode& c, const ActionData&) { func(c); }));
        } else {
            reg(client, code, ActionHandler([func](const ActionCode&, const ActionData&) { func(); }));
        }
    }

    template<typename F>
    requires(!std::is_convertible_v<F, ActionQueryHandler>) void reg(
        Actionable* client, const ActionQuery& query, F func)
    {
        reg(client, query, ActionQueryHandler([func](const ActionQuery&) { func(); }));
    }

    // Member functions of the client: without arguments, or taking the data.
    template<typename T>
    void reg(Actionable* client, const ActionCode& code, T* object, void (T::*method)())
    {
        reg(client, code,
            ActionHandler([object, method](const ActionCode&, const ActionData&) { (object->*method)(); }));
    }
    template<typename T>
    void reg(Actionable* client, const ActionCode& code, T* object, void (T::*method)(const ActionData&))
    {
        reg(client, code,
            ActionHandler([object, method](const ActionCode&, const ActionData& d) { (object->*method)(d); }));
    }
    template<typename T>
    void reg(Actionable* client, const ActionQuery& query, T* object, void (T::*method)())
    {
        reg(client, query, ActionQueryHandler([object, method](const ActionQuery&) { (object->*method)(); }));
    }
    template<typename T>
    void reg(Actionable* client, const ActionQuery& query, T* object, void (T::*method)(const ActionQuery&))
    {
        reg(client, query, ActionQueryHandler([object, method](const ActionQuery& q) { (object->*method)(q); }));
    }
};
} // namespace loom::actions
