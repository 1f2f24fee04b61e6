#include <gtest/gtest.h>

#include "brio/async/threadqueuepool.h"
#include "brio/modularity/ioc.h"

#include "framework/global/tests/memlog.h"
#include "framework/rcommand/internal/commandsregister.h"
#include "framework/rcommand/internal/commandsstate.h"
#include "framework/ui/internal/navigationuiactions.h"
#include "framework/ui/internal/uiactionsregister.h"

using namespace loom;
using namespace loom::ui;

namespace {
class ContextResolver : public IUiContextResolver
{
public:
    UiContext currentUiContext() const override { return current; }
    brio::async::Notification currentUiContextChanged() const override { return changed; }

    void set(UiContext ctx)
    {
        current = ctx;
        changed.send();
    }

    UiContext current = UiCtxHomeOpened;
    brio::async::Notification changed;
};

class Module : public IUiActionsModule
{
public:
    explicit Module(UiActionList list)
        : list(std::move(list))
    { }
    const UiActionList& actionsList() const override { return list; }
    brio::async::Channel<UiActionList> actionsChanged() const override { return records; }
    bool actionEnabled(const UiAction& a) const override
    {
        asked.push_back(a.code);
        return enabled;
    }
    brio::async::Channel<ActionCodeList> actionEnabledChanged() const override { return enabledChanged; }
    bool actionChecked(const UiAction&) const override { return checked; }
    brio::async::Channel<ActionCodeList> actionCheckedChanged() const override { return checkedChanged; }

    UiActionList list;
    bool enabled = true;
    bool checked = false;
    mutable ActionCodeList asked;
    brio::async::Channel<UiActionList> records;
    brio::async::Channel<ActionCodeList> enabledChanged;
    brio::async::Channel<ActionCodeList> checkedChanged;
};

void drain()
{
    brio::async::threadQueuePool().drainCurrent();
}

class UiActionsRegisterTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ctx = std::make_shared<brio::modularity::Context>();
        ctx->id = 102;
        auto* ioc = brio::modularity::contextIoc(ctx);
        resolver = std::make_shared<ContextResolver>();
        states = std::make_shared<rcommand::CommandsState>();
        ioc->registerService<IUiContextResolver>("test", resolver);
        ioc->registerService<rcommand::ICommandsState>("test", states);
        commandsRegister = std::make_shared<rcommand::CommandsRegister>();
        brio::modularity::globalIoc()->registerService<rcommand::ICommandsRegister>("test", commandsRegister);
        reg = std::make_unique<UiActionsRegister>(ctx);
        reg->actionStateChanged().onReceive(&receiver, [this](const ActionCodeList& c) { stateMessages.push_back(c); });
    }

    void TearDown() override
    {
        reg.reset();
        brio::modularity::removeContextIoc(ctx);
        brio::modularity::globalIoc()->reset();
    }

    brio::modularity::ContextPtr ctx;
    std::shared_ptr<ContextResolver> resolver;
    std::shared_ptr<rcommand::CommandsState> states;
    std::shared_ptr<rcommand::CommandsRegister> commandsRegister;
    std::unique_ptr<UiActionsRegister> reg;
    brio::async::Asyncable receiver;
    std::vector<ActionCodeList> stateMessages;
};
} // namespace

TEST(UiContextMatching, FollowsTheContextRules)
{
    ContextResolver r;
    struct Case
    {
        UiContext current;
        UiContext action;
        bool match;
    };
    static const char projectOpenedCopy[] = "UiCtxProjectOpened"; // equal text, other pointer
    for (const Case& c : {
             Case { UiCtxHomeOpened, UiCtxAny, true },
             Case { UiCtxUnknown, UiCtxAny, true },
             Case { UiCtxProjectFocused, UiCtxProjectOpened, true },
             Case { UiCtxProjectOpened, UiCtxProjectFocused, false },
             Case { UiCtxHomeOpened, UiCtxProjectOpened, false },
             Case { UiCtxProjectOpened, UiContext(projectOpenedCopy), true },
             Case { UiCtxDialogOpened, UiCtxDialogOpened, true },
             Case { UiContext(), UiCtxHomeOpened, false },
         }) {
        EXPECT_EQ(r.match(c.current, c.action), c.match)
            << (c.current.name ? c.current.name : "null") << " / " << c.action.name;
    }
}

TEST_F(UiActionsRegisterTest, StatesFollowContextAndModuleAnswers)
{
    auto module = std::make_shared<Module>(UiActionList {
        UiAction("project-act", UiCtxProjectOpened, "any"),
        UiAction("any-act", UiCtxAny, "any", UiAction::Yes),
    });
    module->checked = true;
    reg->reg(module);
    EXPECT_EQ(reg->actionState("any-act"), UiActionState()); // nothing before init
    reg->init();
    EXPECT_EQ(reg->actionState("project-act"), (UiActionState { false, true }));
    EXPECT_EQ(reg->actionState("any-act"), (UiActionState { true, true }));
    // A context that does not match is never put to the module.
    EXPECT_EQ(module->asked, ActionCodeList { "any-act" });

    module->asked.clear();
    stateMessages.clear();
    resolver->set(UiCtxProjectFocused);
    resolver->set(UiCtxProjectOpened);
    EXPECT_TRUE(module->asked.empty()); // deferred
    drain();
    EXPECT_EQ(module->asked.size(), 2u); // one recomputation for the burst
    EXPECT_TRUE(reg->actionState("project-act").enabled);
    EXPECT_EQ(stateMessages, std::vector<ActionCodeList> { { "project-act" } });

    // An enabled change that really changes a flag: the changed codes, then the received list.
    stateMessages.clear();
    module->enabled = false;
    module->enabledChanged.send(ActionCodeList { "any-act" });
    EXPECT_EQ(stateMessages, (std::vector<ActionCodeList> { { "any-act" }, { "any-act" } }));

    EXPECT_EQ(reg->allActions().size(), 2u);
    reg->unreg(module);
    EXPECT_TRUE(reg->allActions().empty());
}

TEST_F(UiActionsRegisterTest, BadAndSpecialCodesNeverBreakTheRegister)
{
    MemLog log;
    UiAction aliased("owner", UiCtxAny, "any");
    aliased.shortcutAliases = { "alias" };
    auto first = std::make_shared<Module>(UiActionList {
        UiAction("action://diagnostic/actions/query_params2", UiCtxAny, "any"),
        UiAction("dup", UiCtxAny, "any"),
        aliased,
    });
    auto second = std::make_shared<Module>(UiActionList { UiAction("dup", UiCtxAny, "second") });
    second->checked = true;
    reg->reg(first);
    reg->reg(second);
    reg->init();

    // An action code with URI parameters is the action without them.
    const ActionCode withParams = "action://diagnostic/actions/query_params2?param1=val1";
    EXPECT_EQ(reg->action(withParams).code, "action://diagnostic/actions/query_params2");
    EXPECT_TRUE(reg->actionState(withParams).enabled);

    // The later registration of a code wins; unregistering the first module leaves it.
    EXPECT_EQ(reg->action("dup").scCtx, "second");
    EXPECT_TRUE(reg->actionState("dup").checked);
    reg->unreg(first);
    EXPECT_EQ(reg->action("dup").scCtx, "second");
    reg->reg(first);

    // Unknown codes: the null action and both flags false.
    EXPECT_TRUE(reg->action("nope").code.empty());
    EXPECT_EQ(reg->actionState("nope"), UiActionState());
    EXPECT_TRUE(log.contains("not found action with code: nope"));

    EXPECT_EQ(reg->shortcutOwner("alias"), "owner");
    EXPECT_TRUE(reg->shortcutOwner("nobody").empty());

    // Records of unregistered codes are refused but still forwarded.
    std::vector<UiActionList> forwarded;
    reg->actionsChanged().onReceive(&receiver, [&forwarded](const UiActionList& l) { forwarded.push_back(l); });
    UiAction retitled("owner", UiCtxAny, "any", TranslatableString("t", "New"), TranslatableString());
    first->records.send(UiActionList { retitled, UiAction(withParams, UiCtxAny, "any") });
    EXPECT_TRUE(log.contains("inf.isValid()"));
    EXPECT_EQ(reg->action("owner").title.text(), String("New"));
    EXPECT_TRUE(reg->action(withParams).title.isEmpty());
    ASSERT_EQ(forwarded.size(), 1u);
    EXPECT_EQ(forwarded[0].size(), 2u);
}

TEST_F(UiActionsRegisterTest, CommandCodesAnswerFromTheRemoteCommandServices)
{
    MemLog log;
    commandsRegister->reg(std::make_shared<NavigationCommandsRegister>());
    states->reg(std::make_shared<NavigationCommandsState>(ctx));
    reg->reg(std::make_shared<NavigationUiActions>());
    reg->init();

    const ActionCode code = "command://navigation/next-section";
    const UiAction& act = reg->action(code);
    EXPECT_EQ(act.code, code);
    EXPECT_EQ(act.title.text(), String("Next section"));
    EXPECT_EQ(act.description.text(), String("Navigate next section"));
    EXPECT_EQ(act.uiCtx, UiCtxAny);
    EXPECT_EQ(&reg->action(code), &act); // built once, then cached
    EXPECT_EQ(reg->actionState(code), (UiActionState { true, false }));

    EXPECT_TRUE(reg->action("command://navigation/nothing").code.empty());
    EXPECT_TRUE(log.contains("not valid command: command://navigation/nothing"));
    // A module's own code that begins with "command" is answered by the command services, which do
    // not know it: no record, both flags false, nothing breaks.
    reg->reg(std::make_shared<Module>(UiActionList { UiAction("commandless", UiCtxAny, "any") }));
    EXPECT_TRUE(reg->action("commandless").code.empty());
    EXPECT_EQ(reg->actionState("commandless"), UiActionState());

    // The navigation actions: seventeen (beside the one above), all enabled in any context.
    EXPECT_EQ(reg->allActions().size(), 18u);
    resolver->set(UiCtxProjectFocused);
    drain();
    EXPECT_TRUE(reg->actionState("nav-down").enabled);
    EXPECT_EQ(reg->action("nav-escape").scCtx, "disabled");
    EXPECT_EQ(reg->action("nav-right").scCtx, "not-project-focused");
    EXPECT_FALSE(reg->actionState("nav-next-panel").checked);

    // The navigation module names itself once in each remote-command service.
    MemLog again;
    commandsRegister->reg(std::make_shared<NavigationCommandsRegister>());
    states->reg(std::make_shared<NavigationCommandsState>(ctx));
    EXPECT_TRUE(again.contains("module already registered: navigation"));
    EXPECT_EQ(NavigationCommandsRegister().commands().size(), 16u);
    EXPECT_EQ(NavigationCommandsState(ctx).commandState(rcommand::Command(std::string("command://other/x"))),
        (rcommand::CommandState { true, false }));
}
