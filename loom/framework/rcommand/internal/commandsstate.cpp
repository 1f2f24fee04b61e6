#include "framework/rcommand/internal/commandsstate.h"

#include "brio/logger/log.h"

using namespace loom;
using namespace loom::rcommand;

namespace {
// "command://navigation/next-section" belongs to the module "navigation".
std::string moduleOf(const Command& command)
{
    const std::string& path = command.path();
    return path.substr(0, path.find('/'));
}
} // namespace

void CommandsState::reg(const IModuleCommandsStatePtr& module)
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
    IF_ASSERT_FAILED(m_modules.find(moduleName) == m_modules.end())
    {
        LOGE() << "module already registered: " << moduleName;
        return;
    }
    m_modules[moduleName] = module;
    module->commandStateChanged().onReceive(this, [this](const Uri& uri, const CommandState& state) {
        m_cache[uri.text()] = state;
        m_stateChanged.send(uri, state);
    });
    module->init();
}

void CommandsState::unreg(const IModuleCommandsStatePtr& module)
{
    if (!module) {
        return;
    }
    const auto it = m_modules.find(module->moduleName());
    if (it == m_modules.end() || it->second != module) {
        return;
    }
    module->commandStateChanged().unsubscribe(this);
    m_modules.erase(it);
    for (auto c = m_cache.begin(); c != m_cache.end();) {
        c = moduleOf(Command(c->first)) == module->moduleName() ? m_cache.erase(c) : std::next(c);
    }
    module->deinit();
}

CommandState CommandsState::commandState(const Command& command) const
{
    const std::string key = command.text();
    if (const auto cached = m_cache.find(key); cached != m_cache.end()) {
        return cached->second;
    }
    const auto it = m_modules.find(moduleOf(command));
    IF_ASSERT_FAILED(it != m_modules.end())
    {
        return CommandState();
    }
    const CommandState state = it->second->commandState(command);
    m_cache[key] = state;
    return state;
}

brio::async::Channel<Uri, CommandState> CommandsState::commandStateChanged() const
{
    return m_stateChanged;
}
