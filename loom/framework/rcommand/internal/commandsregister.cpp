#include "framework/rcommand/internal/commandsregister.h"

#include <algorithm>

#include "brio/logger/log.h"

using namespace loom;
using namespace loom::rcommand;

void CommandsRegister::reg(const IModuleCommandsRegisterPtr& module)
{
    IF_ASSERT_FAILED(module)
    {
        return;
    }
    const std::string moduleName = module->moduleName();
    IF_ASSERT_FAILED(!moduleName.empty())
    {
        return;
    }
    const bool known = std::any_of(
        m_modules.begin(), m_modules.end(), [&moduleName](const auto& m) { return m->moduleName() == moduleName; });
    IF_ASSERT_FAILED(!known)
    {
        LOGE() << "module already registered: " << moduleName;
        return;
    }
    m_modules.push_back(module);
}

const CommandInfo& CommandsRegister::commandInfo(const Command& command) const
{
    for (const auto& module : m_modules) {
        for (const CommandInfo& info : module->commandsInfo()) {
            if (info.uri.scheme() == command.scheme() && info.uri.path() == command.path()) {
                return info;
            }
        }
    }
    static const CommandInfo null;
    return null;
}
