#include <gtest/gtest.h>

#include "brio/async/asyncable.h"

#include "framework/actions/actionable.h"
#include "framework/actions/internal/actionsdispatcher.h"

using namespace loom::actions;

namespace {
struct Client : public Actionable
{
};
} // namespace

TEST(ActionsDispatcher, SendsBeforeAndAfterTheHandler)
{
    ActionsDispatcher dispatcher;
    Client client;
    brio::async::Asyncable receiver;
    std::vector<std::string> events;
    dispatcher.preDispatch().onReceive(&receiver, [&events](const ActionCode& c) { events.push_back("pre " + c); });
    dispatcher.postDispatch().onReceive(&receiver, [&events](const ActionCode& c) { events.push_back("post " + c); });
    dispatcher.reg(&client, "nav-down", IActionsDispatcher::PlainHandler([&events]() { events.push_back("run"); }));

    dispatcher.dispatch("nav-down");
    dispatcher.dispatch("unknown"); // no handler: nothing is sent
    EXPECT_EQ(events, (std::vector<std::string> { "pre nav-down", "run", "post nav-down" }));
}

TEST(ActionsDispatcher, ClientHandlersGoWithTheClientAndOutliveTheDispatcher)
{
    auto dispatcher = std::make_unique<ActionsDispatcher>();
    int plain = 0;
    dispatcher->reg("plain", [&plain](const ActionData&) { ++plain; });
    {
        Client gone;
        dispatcher->reg(&gone, "a", IActionsDispatcher::PlainHandler([]() {}));
        dispatcher->reg(&gone, "b", IActionsDispatcher::PlainHandler([]() {}));
    }
    EXPECT_FALSE(dispatcher->isReg("a"));
    EXPECT_FALSE(dispatcher->isReg("b"));
    dispatcher->dispatch("plain");
    EXPECT_EQ(plain, 1);

    auto survivor = std::make_unique<Client>();
    dispatcher->reg(survivor.get(), "c", IActionsDispatcher::PlainHandler([]() {}));
    dispatcher.reset();
    EXPECT_EQ(survivor->actionsDispatcher(), nullptr);
    survivor.reset(); // must not reach the destroyed dispatcher
}
