#pragma once

#include <memory>
#include <string>

#include "brio/modularity/imoduleinterface.h"

#include "framework/rcommand/rcommandtypes.h"

namespace loom::rcommand {
// A module's list of remote commands.
class IModuleCommandsRegister
{
public:
    virtual ~IModuleCommandsRegister() = default;

    virtual std::string moduleName() const = 0;
    virtual const CommandList& commands() const = 0;
    virtual const CommandInfoList& commandsInfo() const = 0;
};
using IModuleCommandsRegisterPtr = std::shared_ptr<IModuleCommandsRegister>;

// Process-wide: every module's remote commands with their descriptors.
class ICommandsRegister : public brio::modularity::IModuleGlobalInterface
{
    INTERFACE_ID(ICommandsRegister)

public:
    virtual ~ICommandsRegister() = default;

    virtual void reg(const IModuleCommandsRegisterPtr& module) = 0;
    // The descriptor with the command's scheme and path, or one with an empty URI.
    virtual const CommandInfo& commandInfo(const Command& command) const = 0;
};
} // namespace loom::rcommand
