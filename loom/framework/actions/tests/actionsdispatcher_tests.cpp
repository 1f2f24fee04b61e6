#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QJSEngine>

#include "brio/async/asyncable.h"
#include "brio/modularity/ioc.h"

#include "framework/actions/actionable.h"
#include "framework/actions/api/dispatcherapi.h"
#include "framework/actions/internal/actionsdispatcher.h"
#include "framework/global/api/jsapiengine.h"
#include "framework/global/types/tests/logcapture.h"
#include "framework/rcommand/commandable.h"
#include "framework/rcommand/internal/commanddispatcher.h"

using namespace loom;
using namespace loom::actions;

namespace {
struct Client : public Actionable
{
    bool accepts = true;
    bool acceptsAction(const ActionCode&) const override { return accepts; }
};

// Records what the channels announce, in order, beside the handlers' own entries.
struct Recorder
{
    explicit Recorder(IActionsDispatcher& d)
    {
        d.beforeDispatch().onReceive(&receiver, [this](const ActionCode& c) { events.push_back("before " + c); });
        d.afterDispatch().onReceive(&receiver, [this](const ActionCode& c) { events.push_back("after " + c); });
    }
    brio::async::Asyncable receiver;
    std::vector<std::string> events;
};

bool contains(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}
} // namespace

TEST(ActionsDispatcher, CallsEveryAcceptingClientInAddressOrderAndAnnouncesIt)
{
    ActionsDispatcher dispatcher;
    Recorder rec(dispatcher);
    Client clients[3];
    clients[1].accepts = false;
    // Registered in reverse: the order of the addresses decides.
    for (int i = 2; i >= 0; --i) {
        dispatcher.reg(&clients[i], "nav-next-panel", [&rec, i](const ActionData& d) {
            rec.events.push_back("client " + std::to_string(i) + " args " + std::to_string(d.count()));
        });
        // A second handler of the same code is ignored.
        dispatcher.reg(&clients[i], "nav-next-panel", [&rec]() { rec.events.push_back("second"); });
    }

    LogCapture log;
    dispatcher.dispatch("nav-next-panel");
    EXPECT_EQ(rec.events,
        (std::vector<std::string> { "before nav-next-panel", "client 0 args 0", "before nav-next-panel",
            "client 2 args 0", "after nav-next-panel" }));
    EXPECT_TRUE(contains(log.content(), "try call action: nav-next-panel"));
    EXPECT_TRUE(contains(log.content(), "More than one client can handle the action"));
}

TEST(ActionsDispatcher, UnknownRefusedAndDestroyedClientsAreReportedWithoutAfter)
{
    ActionsDispatcher dispatcher;
    Recorder rec(dispatcher);
    auto gone = std::make_unique<Client>();
    Client refusing;
    refusing.accepts = false;
    dispatcher.reg(gone.get(), "b", []() {});
    dispatcher.reg(&refusing, "a", []() {});
    gone.reset();

    LogCapture log;
    dispatcher.dispatch("a");
    dispatcher.dispatch("b");
    dispatcher.dispatch("c");
    EXPECT_TRUE(rec.events.empty());
    EXPECT_TRUE(contains(log.content(), "no one can handle the action: a"));
    EXPECT_TRUE(contains(log.content(), "no one can handle the action: b"));
    EXPECT_TRUE(contains(log.content(), "not a registered action: c"));
    EXPECT_EQ(dispatcher.registeredActions(), (ActionCodeList { "a", "b" }));
}

TEST(ActionsDispatcher, QueriesReachTheFullOrTheParameterlessRegistration)
{
    ActionsDispatcher dispatcher;
    Client client;
    std::vector<std::string> got;
    dispatcher.reg(&client, ActionQuery(std::string("action://diagnostic/actions/query_params2")),
        [&got](const ActionQuery& q) { got.push_back("bare " + q.paramOr("param1").toString()); });

    LogCapture log;
    dispatcher.dispatch("action://diagnostic/actions/query_params2?param1=val1");
    dispatcher.dispatch("action://diagnostic/actions/query_params2", ActionData::make_arg(1));
    EXPECT_EQ(got, (std::vector<std::string> { "bare val1", "bare " }));
    EXPECT_TRUE(contains(log.content(), "ASSERT FAILED"));
    EXPECT_TRUE(contains(log.content(), "not supported action data with query"));

    Client precise;
    dispatcher.reg(&precise, ActionQuery(std::string("action://diagnostic/actions/query_params2?param1=val1")),
        [&got](const ActionQuery&) { got.push_back("full"); });
    dispatcher.dispatch(ActionQuery(std::string("action://diagnostic/actions/query_params2?param1=val1")));
    EXPECT_EQ(got.back(), "full");
    dispatcher.dispatch("action://nowhere/x?a=1");
    EXPECT_TRUE(contains(log.content(), "not a registered action: 'action://nowhere/x'"));
}

TEST(ActionsDispatcher, CommandFamilyGoesToRemoteCommandsOnly)
{
    const auto ctx = std::make_shared<brio::modularity::Context>();
    ctx->id = 4201;
    auto commands = std::make_shared<rcommand::CommandDispatcher>();
    brio::modularity::contextIoc(ctx)->registerService<rcommand::ICommandDispatcher>("test", commands);
    rcommand::Commandable commandClient;
    std::vector<std::string> got;
    commands->onRequest(&commandClient, Uri(std::string("command://navigation/next-section")),
        rcommand::ICommandDispatcher::Handler([&got](const rcommand::Request& r) {
            got.push_back(r.query.text());
            return Ret(Ret::Code::Ok);
        }));

    ActionsDispatcher dispatcher(ctx);
    Recorder rec(dispatcher);
    Client local;
    dispatcher.reg(&local, "command://navigation/next-section", [&got]() { got.push_back("local"); });
    dispatcher.dispatch("command://navigation/next-section?x=1");
    dispatcher.dispatch("commandnav");
    EXPECT_EQ(got, (std::vector<std::string> { "command://navigation/next-section?x=1" }));
    EXPECT_TRUE(rec.events.empty());

    // A window without remote commands drops the request instead of failing.
    ActionsDispatcher bare;
    bare.dispatch("command://navigation/next-section");
    brio::modularity::contextIoc(ctx)->reset();
}

// Handlers that change registrations, or destroy clients (their own included) or the dispatcher, while
// a dispatch walks its clients: removed clients are not visited, nothing is read after it is freed.
TEST(ActionsDispatcher, StaysValidWhenHandlersChangeItMidDispatch)
{
    auto dispatcher = std::make_unique<ActionsDispatcher>();
    std::vector<std::unique_ptr<Client>> owned;
    for (int i = 0; i < 4; ++i) {
        owned.push_back(std::make_unique<Client>());
    }
    std::sort(owned.begin(), owned.end());
    std::vector<std::string> got;
    Client* first = owned[0].get();
    dispatcher->reg(first, "x", [&]() {
        got.push_back("0");
        owned[0].reset(); // itself
        owned[2].reset(); // a later one
        dispatcher->reg(owned[3].get(), "y", []() {});
    });
    dispatcher->reg(owned[1].get(), "x", [&]() { got.push_back("1"); });
    dispatcher->reg(owned[2].get(), "x", [&]() { got.push_back("2"); });
    dispatcher->reg(owned[3].get(), "x", [&]() {
        got.push_back("3");
        dispatcher.reset();
    });
    dispatcher->dispatch("x");
    EXPECT_EQ(got, (std::vector<std::string> { "0", "1", "3" }));
    EXPECT_EQ(dispatcher, nullptr);
    owned.clear(); // the clients outlive the dispatcher without calling back into it
}

TEST(ActionsDispatcher, ClientOfTwoDispatchersLeavesBothWhenDestroyed)
{
    ActionsDispatcher one;
    ActionsDispatcher two;
    auto client = std::make_unique<Client>();
    one.reg(client.get(), "a", []() {});
    two.reg(client.get(), "a", []() {});
    EXPECT_TRUE(one.isRegisteredClient(client.get()));
    EXPECT_TRUE(two.isRegisteredClient(client.get()));
    client.reset();

    LogCapture log;
    one.dispatch("a");
    two.dispatch("a");
    EXPECT_TRUE(contains(log.content(), "no one can handle the action: a"));
}

TEST(ActionsData, ArgAtPastTheEndOrOfAnotherTypeGivesADefault)
{
    ActionData data = ActionData::make_arg(7, std::string("s"));
    data.insertArg(0, true);
    EXPECT_EQ(data.count(), 3u);
    EXPECT_TRUE(data.argAt<bool>(0));
    EXPECT_EQ(data.argAt<int>(1), 7);
    EXPECT_EQ(data.argAt<std::string>(2), "s");
    EXPECT_EQ(data.argAt<int>(2), 0);
    EXPECT_EQ(data.argAt<std::string>(9), "");
    data.setArg<int>(5, 1); // leaves null elements between
    EXPECT_EQ(data.argAt<int>(4), 0);
}

TEST(DispatcherApi, ScriptsPassIntArgumentsOnlyAndReachTheirWindow)
{
    const auto ctx = std::make_shared<brio::modularity::Context>();
    ctx->id = 4202;
    auto dispatcher = std::make_shared<ActionsDispatcher>(ctx);
    brio::modularity::contextIoc(ctx)->registerService<IActionsDispatcher>("test", dispatcher);
    Client client;
    std::vector<ActionData> got;
    dispatcher->reg(&client, "zoom", [&got](const ActionData& d) { got.push_back(d); });

    int argc = 1;
    char name[] = "loom_actions_tests";
    char* argv[] = { name, nullptr };
    QCoreApplication app(argc, argv);
    QJSEngine js;
    loom::api::JsApiEngine apiEngine(&js, ctx, loom::api::CallerInfo());
    js.globalObject().setProperty("dispatcher", apiEngine.newQObject(new actions::api::DispatcherApi(&apiEngine)));

    LogCapture log;
    js.evaluate("dispatcher.dispatch('zoom'); dispatcher.dispatch('zoom', [3, 'text', 5, 2.5, true, null])");
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0].count(), 0u);
    ASSERT_EQ(got[1].count(), 2u);
    EXPECT_EQ(got[1].argAt<int>(0), 3);
    EXPECT_EQ(got[1].argAt<int>(1), 5);
    EXPECT_TRUE(contains(log.content(), "unknown type: QString"));
    EXPECT_TRUE(contains(log.content(), "unknown type: double"));
    EXPECT_TRUE(contains(log.content(), "unknown type: bool"));
    brio::modularity::contextIoc(ctx)->reset();
}
