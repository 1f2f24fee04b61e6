#pragma once

#include <map>
#include <string>

#include "brio/async/asyncable.h"

#include "framework/rcommand/icommandsstate.h"

namespace loom::rcommand {
class CommandsState : public ICommandsState, public brio::async::Asyncable
{
public:
    void reg(const IModuleCommandsStatePtr& module) override;
    void unreg(const IModuleCommandsStatePtr& module) override;
    CommandState commandState(const Command& command) const override;
    brio::async::Channel<Uri, CommandState> commandStateChanged() const override;

private:
    std::map<std::string, IModuleCommandsStatePtr> m_modules;
    // Answers already given, kept current by the modules' channels.
    mutable std::map<std::string, CommandState> m_cache;
    brio::async::Channel<Uri, CommandState> m_stateChanged;
};
} // namespace loom::rcommand
