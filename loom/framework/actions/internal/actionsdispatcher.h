#pragma once

#include <map>
#include <memory>

#include "brio/async/asyncable.h"
#include "brio/modularity/contextable.h"
#include "brio/modularity/inject.h"

#include "framework/actions/iactionsdispatcher.h"
#include "framework/rcommand/icommanddispatcher.h"

namespace loom::actions {
class ActionsDispatcher : public IActionsDispatcher, public brio::async::Asyncable, public brio::modularity::Contextable
{
public:
    explicit ActionsDispatcher(const brio::modularity::ContextPtr& ctx = nullptr);
    ~ActionsDispatcher() override;

    void dispatch(const ActionCode& code) override;
    void dispatch(const ActionCode& code, const ActionData& data) override;
    void dispatch(const ActionQuery& query) override;

    brio::async::Channel<ActionCode> beforeDispatch() const override;
    brio::async::Channel<ActionCode> afterDispatch() const override;

    void unregisterClient(Actionable* client) override;

    using IActionsDispatcher::reg;
    void reg(Actionable* client, const ActionCode& code, const ActionHandler& handler) override;
    void reg(Actionable* client, const ActionQuery& query, const ActionQueryHandler& handler) override;

    bool isRegisteredClient(Actionable* client) const override;
    ActionCodeList registeredActions() const override;

    // True while some client has a handler for the code.
    bool isReg(const ActionCode& code) const;

    void dump() const;

private:
    // Shared so a running handler keeps its own callable alive even if its client goes meanwhile.
    using HandlerPtr = std::shared_ptr<const ActionHandler>;
    using ClientHandlers = std::map<ActionCode, HandlerPtr>;
    using Clients = std::map<Actionable*, ClientHandlers>;

    void doDispatch(const ActionCode& key, const ActionData& data);
    void sendToCommands(const UriQuery& query);

    brio::modularity::ContextInject<rcommand::ICommandDispatcher> m_commands { this };
    std::map<ActionCode, Clients> m_clientsByAction;
    brio::async::Channel<ActionCode> m_beforeDispatch;
    brio::async::Channel<ActionCode> m_afterDispatch;
    // Cleared on destruction: a handler may destroy the dispatcher it was called from.
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};
} // namespace loom::actions
