#pragma once

#include "brio/modularity/contextable.h"

#include "framework/rcommand/icommandsregister.h"
#include "framework/rcommand/icommandsstate.h"
#include "framework/ui/uiaction.h"

namespace loom::ui {
// The navigation module's remote commands: "command://navigation/...".
class NavigationCommandsRegister : public rcommand::IModuleCommandsRegister
{
public:
    std::string moduleName() const override;
    const rcommand::CommandList& commands() const override;
    const rcommand::CommandInfoList& commandsInfo() const override;
};

// Every navigation command is enabled and never checked.
class NavigationCommandsState : public rcommand::IModuleCommandsState, public brio::modularity::Contextable
{
public:
    explicit NavigationCommandsState(const brio::modularity::ContextPtr& ctx);

    std::string moduleName() const override;
    void init() override;
    void deinit() override;
    rcommand::CommandState commandState(const rcommand::Command& command) const override;
    brio::async::Channel<Uri, rcommand::CommandState> commandStateChanged() const override;
};

// The "nav-..." UI actions to which the shortcuts bind keys.
class NavigationUiActions : public IUiActionsModule
{
public:
    const UiActionList& actionsList() const override;
    bool actionEnabled(const UiAction& act) const override;
    brio::async::Channel<ActionCodeList> actionEnabledChanged() const override;
    bool actionChecked(const UiAction& act) const override;
    brio::async::Channel<ActionCodeList> actionCheckedChanged() const override;
};
} // namespace loom::ui
