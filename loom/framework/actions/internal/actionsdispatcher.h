#pragma once

#include <map>

#include "framework/actions/iactionsdispatcher.h"

namespace loom::actions {
class ActionsDispatcher : public IActionsDispatcher
{
public:
    ~ActionsDispatcher() override;

    void dispatch(const ActionCode& code, const ActionData& data = ActionData()) override;

    void reg(const ActionCode& code, const Handler& handler) override;
    void unReg(const ActionCode& code) override;
    bool isReg(const ActionCode& code) const override;

    using IActionsDispatcher::reg;
    void reg(Actionable* client, const ActionCode& code, const Handler& handler) override;
    void unReg(Actionable* client) override;

    brio::async::Channel<ActionCode> preDispatch() const override;
    brio::async::Channel<ActionCode> postDispatch() const override;

private:
    struct Entry
    {
        Actionable* client = nullptr;
        Handler handler;
    };

    std::map<ActionCode, Entry> m_handlers;
    brio::async::Channel<ActionCode> m_preDispatch;
    brio::async::Channel<ActionCode> m_postDispatch;
};
} // namespace loom::actions
