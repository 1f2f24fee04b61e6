#pragma once

#include "brio/async/channel.h"
#include "brio/modularity/imoduleinterface.h"

#include "framework/ui/uiaction.h"

namespace loom::ui {
// One per window: every module's UI actions with their enabled and checked states. Codes that
// begin with "command" are remote commands, answered from the command register and states.
// Main thread only.
class IUiActionsRegister : public brio::modularity::IModuleContextInterface
{
    INTERFACE_ID(IUiActionsRegister)

public:
    virtual ~IUiActionsRegister() = default;

    virtual void reg(const IUiActionsModulePtr& module) = 0;
    virtual void unreg(const IUiActionsModulePtr& module) = 0;

    virtual UiActionList allActions() const = 0;
    // The null action (empty code) when unknown.
    virtual const UiAction& action(const ActionCode& code) const = 0;
    virtual const ActionCode& shortcutOwner(const ActionCode& code) const = 0;
    virtual brio::async::Channel<UiActionList> actionsChanged() const = 0;

    virtual UiActionState actionState(const ActionCode& code) const = 0;
    virtual brio::async::Channel<ActionCodeList> actionStateChanged() const = 0;
};
} // namespace loom::ui
