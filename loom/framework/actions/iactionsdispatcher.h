#pragma once

#include <functional>

#include "brio/modularity/imoduleinterface.h"

#include "framework/actions/actiontypes.h"

namespace loom::actions {
// One per window: passes an action code and its data to the handler that registered for the code.
class IActionsDispatcher : public brio::modularity::IModuleContextInterface
{
    INTERFACE_ID(IActionsDispatcher)

public:
    using Handler = std::function<void(const ActionData&)>;

    virtual ~IActionsDispatcher() = default;

    virtual void dispatch(const ActionCode& code, const ActionData& data = ActionData()) = 0;

    virtual void reg(const ActionCode& code, const Handler& handler) = 0;
    virtual void unReg(const ActionCode& code) = 0;
    virtual bool isReg(const ActionCode& code) const = 0;
};
} // namespace loom::actions
