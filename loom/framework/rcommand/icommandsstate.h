#pragma once

#include <memory>
#include <string>

#include "brio/async/channel.h"
#include "brio/modularity/imoduleinterface.h"

#include "framework/rcommand/rcommandtypes.h"

namespace loom::rcommand {
// A module's command states.
class IModuleCommandsState
{
public:
    virtual ~IModuleCommandsState() = default;

    virtual std::string moduleName() const = 0;
    virtual void init() = 0;
    virtual void deinit() = 0;
    virtual CommandState commandState(const Command& command) const = 0;
    virtual brio::async::Channel<Uri, CommandState> commandStateChanged() const = 0;
};
using IModuleCommandsStatePtr = std::shared_ptr<IModuleCommandsState>;

// One per window: the states of every module's commands.
class ICommandsState : public brio::modularity::IModuleContextInterface
{
    INTERFACE_ID(ICommandsState)

public:
    virtual ~ICommandsState() = default;

    virtual void reg(const IModuleCommandsStatePtr& module) = 0;
    virtual void unreg(const IModuleCommandsStatePtr& module) = 0;
    virtual CommandState commandState(const Command& command) const = 0;
    virtual brio::async::Channel<Uri, CommandState> commandStateChanged() const = 0;
};
} // namespace loom::rcommand
