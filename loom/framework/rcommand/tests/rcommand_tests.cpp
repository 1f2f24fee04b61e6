#include <gtest/gtest.h>

#include "framework/global/tests/memlog.h"
#include "framework/rcommand/commandable.h"
#include "framework/rcommand/internal/commanddispatcher.h"
#include "framework/rcommand/internal/commandsregister.h"
#include "framework/rcommand/internal/commandsstate.h"

using namespace loom;
using namespace loom::rcommand;

namespace {
struct Client : public Commandable
{
};

class ModuleCommands : public IModuleCommandsRegister
{
public:
    ModuleCommands(std::string name, CommandInfoList infos)
        : m_name(std::move(name))
        , m_infos(std::move(infos))
    {
        for (const auto& i : m_infos) {
            m_commands.push_back(i.uri);
        }
    }
    std::string moduleName() const override { return m_name; }
    const CommandList& commands() const override { return m_commands; }
    const CommandInfoList& commandsInfo() const override { return m_infos; }

private:
    std::string m_name;
    CommandInfoList m_infos;
    CommandList m_commands;
};

class ModuleState : public IModuleCommandsState
{
public:
    explicit ModuleState(std::string name)
        : m_name(std::move(name))
    { }
    std::string moduleName() const override { return m_name; }
    void init() override { ++inits; }
    void deinit() override { ++deinits; }
    CommandState commandState(const Command&) const override
    {
        ++asked;
        return CommandState { true, false };
    }
    brio::async::Channel<Uri, CommandState> commandStateChanged() const override { return changed; }

    int inits = 0;
    int deinits = 0;
    mutable int asked = 0;
    brio::async::Channel<Uri, CommandState> changed;

private:
    std::string m_name;
};

const Command next(std::string("command://navigation/next-section"));
} // namespace

TEST(CommandDispatcher, RunsTheOneHandlerOfACommandAndRefusesASecond)
{
    MemLog log;
    CommandDispatcher dispatcher;
    Client a;
    Client b;
    int calls = 0;
    dispatcher.onRequest(&a, next, ICommandDispatcher::PlainHandler([&calls]() { ++calls; }));
    dispatcher.onRequest(&b, next, ICommandDispatcher::PlainHandler([]() { FAIL() << "second handler ran"; }));
    EXPECT_TRUE(log.contains("m_clients.find(key) == m_clients.end()"));
    EXPECT_TRUE(log.contains("command already registered: command://navigation/next-section"));

    // Parameters do not take part in finding the handler.
    EXPECT_TRUE(dispatcher.dispatch(Request(UriQuery(std::string("command://navigation/next-section?x=1")))).success());
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(dispatcher.dispatch(Request(Command(std::string("command://navigation/nothing")))).success());

    // Every request gets an id of its own.
    EXPECT_NE(Request(next).id, Request(next).id);
}

TEST(CommandDispatcher, HandlersGoWithTheirClientAndClientsOutliveTheDispatcher)
{
    auto dispatcher = std::make_unique<CommandDispatcher>();
    {
        Client gone;
        dispatcher->onRequest(&gone, next, ICommandDispatcher::PlainHandler([]() {}));
    }
    EXPECT_FALSE(dispatcher->dispatch(Request(next)).success());

    // The command is free again for another client.
    bool ran = false;
    auto survivor = std::make_unique<Client>();
    dispatcher->onRequest(survivor.get(), next, ICommandDispatcher::PlainHandler([&ran]() { ran = true; }));
    dispatcher->dispatch(Request(next));
    EXPECT_TRUE(ran);

    dispatcher.reset();
    EXPECT_EQ(survivor->commandDispatcher(), nullptr);
    survivor.reset(); // must not reach the destroyed dispatcher
}

TEST(CommandsRegister, FindsDescriptorsByCommandAndRefusesBadModules)
{
    MemLog log;
    CommandsRegister reg;
    reg.reg(std::make_shared<ModuleCommands>(
        "navigation", CommandInfoList { CommandInfo(next, {}, TranslatableString("n", "Next")) }));
    reg.reg(std::make_shared<ModuleCommands>("", CommandInfoList {}));
    EXPECT_TRUE(log.contains("!moduleName.empty()"));
    reg.reg(std::make_shared<ModuleCommands>("navigation", CommandInfoList {}));
    EXPECT_TRUE(log.contains("module already registered: navigation"));

    EXPECT_EQ(reg.commandInfo(next).description.text(), String("Next"));
    EXPECT_EQ(reg.commandInfo(Uri(std::string("command://navigation/next-section?a=b"))).uri, next);
    EXPECT_FALSE(reg.commandInfo(Command(std::string("command://navigation/none"))).uri.isValid());
}

TEST(CommandsState, AsksTheOwningModuleOnceAndFollowsItsChanges)
{
    MemLog log;
    CommandsState states;
    auto module = std::make_shared<ModuleState>("navigation");
    states.reg(module);
    EXPECT_EQ(module->inits, 1);
    states.reg(std::make_shared<ModuleState>("navigation"));
    EXPECT_TRUE(log.contains("module already registered: navigation"));

    EXPECT_EQ(states.commandState(next), (CommandState { true, false }));
    EXPECT_EQ(states.commandState(next), (CommandState { true, false }));
    EXPECT_EQ(module->asked, 1);

    brio::async::Asyncable receiver;
    std::vector<std::string> seen;
    states.commandStateChanged().onReceive(
        &receiver, [&seen](const Uri& uri, const CommandState&) { seen.push_back(uri.text()); });
    module->changed.send(next, CommandState { false, true });
    EXPECT_EQ(seen, std::vector<std::string> { next.text() });
    EXPECT_EQ(states.commandState(next), (CommandState { false, true }));

    EXPECT_EQ(states.commandState(Command(std::string("command://other/thing"))), CommandState());
    EXPECT_TRUE(log.contains("ASSERT FAILED"));

    states.unreg(module);
    EXPECT_EQ(module->deinits, 1);
}
