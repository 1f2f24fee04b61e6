#include "shortcutsfixture.h"

#include <QApplication>
#include <QColorDialog>
#include <QElapsedTimer>

#include "framework/interactive/internal/interactive.h"

using namespace loom;
using namespace loom::shortcuts;
using namespace loom::shortcuts::test;

namespace {
// Orders the contexts as the application does.
class Priority : public IShortcutContextPriority
{
public:
    bool ranksBelow(const std::string& a, const std::string& b) const override
    {
        static const std::vector<std::string> order { CTX_ANY, CTX_PROJECT_OPENED, CTX_NOT_PROJECT_FOCUSED,
            CTX_PROJECT_FOCUSED };
        const auto ra = std::find(order.begin(), order.end(), a) - order.begin();
        const auto rb = std::find(order.begin(), order.end(), b) - order.begin();
        return ra < rb;
    }
};

class ShortcutsControllerTest : public ShortcutsFixture
{
protected:
    void SetUp() override
    {
        ShortcutsFixture::SetUp();
        // Action, shortcut context and key, in the register's order.
        const std::vector<std::tuple<std::string, std::string, std::string>> bindings {
            { "any-a", CTX_ANY, "A" },
            { "any-b", CTX_ANY, "B" },
            { "focused-b", CTX_PROJECT_FOCUSED, "B" },
            { "opened-c", CTX_PROJECT_OPENED, "C" },
            { "notfocused-c", CTX_NOT_PROJECT_FOCUSED, "C" },
            { "first-d", CTX_ANY, "D" },
            { "second-d", CTX_ANY, "D" },
            { "own-e", "track-view", "E" },
            { "focused-e", CTX_PROJECT_FOCUSED, "E" },
        };
        QByteArray file = "<Shortcuts>";
        for (const auto& [code, context, key] : bindings) {
            module->add(code, context);
            file += QByteArray("<SC><key>") + code.c_str() + "</key><seq>" + key.c_str() + "</seq></SC>";
            dispatcher->reg(&client, code, [this](const actions::ActionCode& c) { dispatched.push_back(c); });
        }
        writeText(userPath, file + "</Shortcuts>");
        registerActions();
        reg->init();
    }

    std::string press(const std::string& seq)
    {
        dispatched.clear();
        controller->activate(seq);
        return dispatched.empty() ? std::string() : dispatched.front();
    }

    actions::Actionable client;
    std::vector<std::string> dispatched;
};
} // namespace

TEST_F(ShortcutsControllerTest, PicksTheApplicableEnabledBindingOfTheHighestContext)
{
    struct Case
    {
        ui::UiContext current;
        const char* seq;
        const char* disabled;
        std::string expected;
    };
    const Case cases[] = {
        { ui::UiCtxHomeOpened, "A", "", "any-a" },
        { ui::UiCtxProjectFocused, "B", "", "focused-b" },
        { ui::UiCtxHomeOpened, "B", "", "any-b" },
        { ui::UiCtxProjectFocused, "B", "focused-b", "any-b" },
        { ui::UiCtxHomeOpened, "C", "", "notfocused-c" },
        { ui::UiCtxProjectFocused, "C", "", "opened-c" },
        { ui::UiCtxProjectOpened, "C", "", "notfocused-c" },
        { ui::UiCtxHomeOpened, "A", "any-a", "" },
        { ui::UiCtxHomeOpened, "D", "", "second-d" },
        { ui::UiCtxProjectFocused, "E", "", "own-e" },
        { ui::UiCtxHomeOpened, "Z", "", "" },
    };
    for (const bool withPriority : { false, true }) {
        if (withPriority) {
            brio::modularity::contextIoc(ctx)->registerService<IShortcutContextPriority>(
                "test", std::make_shared<Priority>());
        }
        for (const Case& c : cases) {
            resolver->set(c.current);
            if (*c.disabled) {
                module->setEnabled(c.disabled, false);
            }
            // The custom context is outside the default order only; the application's service puts it last too.
            EXPECT_EQ(press(c.seq), c.expected) << c.seq << " in " << c.current.name << " priority " << withPriority;
            if (*c.disabled) {
                module->setEnabled(c.disabled, true);
            }
        }
    }
}

TEST_F(ShortcutsControllerTest, ReportsUnknownSequencesAndMissingPriority)
{
    apptest::LogCapture log;
    EXPECT_TRUE(controller->isRegistered("A"));
    EXPECT_FALSE(controller->isRegistered("Z"));
    EXPECT_EQ(press("Z"), "");
    EXPECT_TRUE(log.contains("ASSERT FAILED"));
    EXPECT_EQ(press("A"), "any-a");
    EXPECT_TRUE(log.contains("Not found implementation of IShortcutContextPriority"));
}

// The window's interactive service decides: the colour dialog open switches the shortcuts off until it closes.
TEST_F(ShortcutsControllerTest, ShortcutsFollowTheInteractiveServiceRule)
{
    auto interactive = std::make_shared<interactive::Interactive>(ctx);
    brio::modularity::contextIoc(ctx)->registerService<IInteractive>("test", interactive);
    controller->init();
    brio::async::Asyncable local;
    bool dismissed = false;
    interactive->selectColor(Color(), "", false).onReject(&local, [&](int, const std::string&) { dismissed = true; });
    const auto colourDialog = []() -> QColorDialog* {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (auto* d = qobject_cast<QColorDialog*>(w); d && d->isVisible()) {
                return d;
            }
        }
        return nullptr;
    };
    QElapsedTimer timer;
    timer.start();
    while (!colourDialog() && timer.elapsed() < 5000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    ASSERT_TRUE(colourDialog());
    EXPECT_FALSE(reg->active());

    colourDialog()->reject();
    timer.restart();
    while (!dismissed && timer.elapsed() < 5000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    EXPECT_TRUE(dismissed);
    EXPECT_TRUE(reg->active());
}
