#pragma once

#include <vector>

#include "framework/rcommand/icommandsregister.h"

namespace loom::rcommand {
class CommandsRegister : public ICommandsRegister
{
public:
    void reg(const IModuleCommandsRegisterPtr& module) override;
    const CommandInfo& commandInfo(const Command& command) const override;

private:
    // In registration order: the first module that knows a command answers for it.
    std::vector<IModuleCommandsRegisterPtr> m_modules;
};
} // namespace loom::rcommand
