#pragma once

#include <map>

#include "framework/actions/iactionsdispatcher.h"

namespace loom::actions {
class ActionsDispatcher : public IActionsDispatcher
{
public:
    void dispatch(const ActionCode& code, const ActionData& data) override;

    void reg(const ActionCode& code, const Handler& handler) override;
    void unReg(const ActionCode& code) override;
    bool isReg(const ActionCode& code) const override;

private:
    std::map<ActionCode, Handler> m_handlers;
};
} // namespace loom::actions
