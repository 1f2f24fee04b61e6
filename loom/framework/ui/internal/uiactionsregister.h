#pragma once

#include <unordered_map>

#include "brio/async/asyncable.h"
#include "brio/modularity/contextable.h"
#include "brio/modularity/inject.h"

#include "framework/rcommand/icommandsregister.h"
#include "framework/rcommand/icommandsstate.h"
#include "framework/ui/iuiactionsregister.h"
#include "framework/ui/iuicontextresolver.h"

namespace loom::ui {
class UiActionsRegister : public IUiActionsRegister, public brio::modularity::Contextable, public brio::async::Asyncable
{
public:
    explicit UiActionsRegister(const brio::modularity::ContextPtr& ctx);

    // The first states, after the modules registered; then follows the context and the commands.
    void init();

    void reg(const IUiActionsModulePtr& module) override;
    void unreg(const IUiActionsModulePtr& module) override;

    UiActionList allActions() const override;
    const UiAction& action(const ActionCode& code) const override;
    const ActionCode& shortcutOwner(const ActionCode& code) const override;
    brio::async::Channel<UiActionList> actionsChanged() const override;

    UiActionState actionState(const ActionCode& code) const override;
    brio::async::Channel<ActionCodeList> actionStateChanged() const override;

private:
    struct ActionInfo
    {
        IUiActionsModulePtr module;
        UiAction action;
        UiActionState state;

        bool isValid() const { return module != nullptr && !action.code.empty(); }
    };

    const ActionInfo& actionInfo(const ActionCode& code) const;
    ActionInfo& exactInfo(const ActionCode& code);

    void updateEnabledAll();
    void requestUpdateEnabledAll();
    void updateEnabled(const ActionCodeList& codes);
    void updateActionEnabled(ActionInfo& info, const UiContext& currentCtx, ActionCodeList& changed);
    void updateCheckedAll();
    void updateChecked(const ActionCodeList& codes);
    void updateActions(const UiActionList& actions);

    brio::modularity::ContextInject<IUiContextResolver> m_uiContextResolver { this };
    brio::modularity::ContextInject<rcommand::ICommandsState> m_commandsState { this };
    brio::modularity::GlobalInject<rcommand::ICommandsRegister> m_commandsRegister;

    std::unordered_map<ActionCode, ActionInfo> m_actions;
    mutable std::unordered_map<ActionCode, UiAction> m_commandActions;
    brio::async::Channel<UiActionList> m_actionsChanged;
    brio::async::Channel<ActionCodeList> m_actionStateChanged;
    bool m_isUpdateEnabledAllRequested = false;
};
} // namespace loom::ui
