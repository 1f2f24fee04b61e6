#include <gtest/gtest.h>

#include <iostream>
#include <sstream>

#include <QGuiApplication>
#include <QMouseEvent>

#include "brio/modularity/ioc.h"

#include "framework/actions/internal/actionsdispatcher.h"
#include "framework/global/tests/memlog.h"
#include "framework/rcommand/internal/commanddispatcher.h"
#include "framework/ui/internal/navigationcontroller.h"
#include "framework/ui/tests/navigation/guiapp.h"
#include "framework/ui/tests/navigation/testnavigation.h"

using namespace loom;
using namespace loom::ui;
using namespace navtest;
using Dir = INavigationPanel::Direction;
using Nav = NavigationController;

namespace {
class NavigationControllerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ensureGuiApp();
        ctx = std::make_shared<brio::modularity::Context>();
        ctx->id = 101;
        auto* ioc = brio::modularity::contextIoc(ctx);
        commands = std::make_shared<rcommand::CommandDispatcher>();
        actions = std::make_shared<actions::ActionsDispatcher>();
        ioc->registerService<rcommand::ICommandDispatcher>("test", commands);
        ioc->registerService<actions::IActionsDispatcher>("test", actions);
        nav = std::make_unique<NavigationController>(ctx);
        nav->navigationChanged().onReceive(&receiver, [this]() { ++changes; });
    }

    void TearDown() override
    {
        nav.reset();
        brio::modularity::removeContextIoc(ctx);
    }

    brio::modularity::ContextPtr ctx;
    std::shared_ptr<rcommand::CommandDispatcher> commands;
    std::shared_ptr<actions::ActionsDispatcher> actions;
    std::unique_ptr<NavigationController> nav;
    brio::async::Asyncable receiver;
    int changes = 0;
};

QString activeName(const INavigationController& nav)
{
    const INavigationControl* c = nav.activeControl();
    return c ? c->name() : QString();
}
} // namespace

TEST(NavigationIndex, PrintsRowFirst)
{
    EXPECT_EQ(INavigation::Index({ 0, 2 }).toString(), "[2,0]");
    EXPECT_EQ(INavigation::Index().toString(), "[-1,-1]");
}

// Arrows inside one panel: the direction of the panel decides where the moves wrap.
struct ArrowCase
{
    const char* name;
    Dir direction;
    std::vector<std::pair<int, int>> cells; // (column, row); control names are "c<column>r<row>"
    const char* from; // null: no active control
    Nav::NavigationCommand command;
    const char* to; // null: nothing moves
};

class NavigationArrows : public NavigationControllerTest, public ::testing::WithParamInterface<ArrowCase>
{
};

TEST_P(NavigationArrows, MovesWithinThePanel)
{
    const ArrowCase& c = GetParam();
    Section section("s", 0);
    Panel panel("p", 0, &section, c.direction);
    std::vector<std::unique_ptr<Control>> controls;
    for (auto [col, row] : c.cells) {
        controls.push_back(std::make_unique<Control>(QString("c%1r%2").arg(col).arg(row), col, row, &panel));
    }
    section.registerIn(nav.get());
    section.setActive(true);
    panel.setActive(true);
    for (auto& ctrl : controls) {
        if (c.from && ctrl->name() == c.from) {
            ctrl->setActive(true);
        }
    }

    nav->navigate(c.command);
    EXPECT_EQ(activeName(*nav), QString(c.to ? c.to : (c.from ? c.from : "")));
    EXPECT_EQ(changes, c.to ? 1 : 0);
    EXPECT_TRUE(nav->isHighlight());
    int active = 0;
    for (auto& ctrl : controls) {
        active += ctrl->active() ? 1 : 0;
    }
    EXPECT_LE(active, 1);
}

const std::vector<std::pair<int, int>> row3 = { { 0, -1 }, { 1, -1 }, { 2, -1 } };
const std::vector<std::pair<int, int>> col4 = { { -1, 0 }, { -1, 1 }, { -1, 2 }, { -1, 3 } };
const std::vector<std::pair<int, int>> grid = { { 0, 0 }, { 1, 0 }, { 2, 0 }, { 0, 1 }, { 1, 1 }, { 2, 1 } };

INSTANTIATE_TEST_SUITE_P(Table, NavigationArrows,
    ::testing::Values(ArrowCase { "HorizontalRightWraps", Dir::Horizontal, row3, "c2r-1", Nav::Right, "c0r-1" },
        ArrowCase { "HorizontalLeftWraps", Dir::Horizontal, row3, "c0r-1", Nav::Left, "c2r-1" },
        ArrowCase { "HorizontalDownMovesAlong", Dir::Horizontal, row3, "c1r-1", Nav::Down, "c2r-1" },
        ArrowCase { "HorizontalDownAtEndWraps", Dir::Horizontal, row3, "c2r-1", Nav::Down, "c0r-1" },
        // The last step can find the active control itself: then nothing moves.
        ArrowCase { "HorizontalUpAtStartStays", Dir::Horizontal, row3, "c0r-1", Nav::Up, nullptr },
        ArrowCase { "HorizontalUpMovesBack", Dir::Horizontal, row3, "c2r-1", Nav::Up, "c1r-1" },
        ArrowCase { "VerticalDownWraps", Dir::Vertical, col4, "c-1r3", Nav::Down, "c-1r0" },
        ArrowCase { "VerticalUpWraps", Dir::Vertical, col4, "c-1r0", Nav::Up, "c-1r3" },
        ArrowCase { "VerticalRightMovesAlong", Dir::Vertical, col4, "c-1r1", Nav::Right, "c-1r2" },
        ArrowCase { "VerticalLeftAtStartStays", Dir::Vertical, col4, "c-1r0", Nav::Left, nullptr },
        ArrowCase { "GridRightWrapsInRow", Dir::Both, grid, "c2r1", Nav::Right, "c0r1" },
        ArrowCase { "GridLeftWrapsInRow", Dir::Both, grid, "c0r0", Nav::Left, "c2r0" },
        ArrowCase { "GridDownWrapsInColumn", Dir::Both, grid, "c1r1", Nav::Down, "c1r0" },
        ArrowCase { "GridUpMoves", Dir::Both, grid, "c2r1", Nav::Up, "c2r0" },
        ArrowCase { "HorizontalNoActiveRightTakesFirst", Dir::Horizontal, row3, nullptr, Nav::Right, "c0r-1" },
        ArrowCase { "GridNoActiveRightFindsNothing", Dir::Both, grid, nullptr, Nav::Right, nullptr },
        ArrowCase { "GridNoActiveUpFindsNothing", Dir::Both, grid, nullptr, Nav::Up, nullptr },
        ArrowCase { "FirstControl", Dir::Both, grid, "c1r1", Nav::FirstControl, "c0r0" },
        ArrowCase { "LastControl", Dir::Both, grid, "c0r0", Nav::LastControl, "c2r1" },
        ArrowCase { "NextRowTakesColumnZero", Dir::Both, grid, "c2r0", Nav::NextRowControl, "c0r1" },
        ArrowCase { "NextRowPastEndTakesFirst", Dir::Both, grid, "c2r1", Nav::NextRowControl, "c0r0" },
        ArrowCase { "PrevRowPastStartTakesLast", Dir::Both, grid, "c1r0", Nav::PrevRowControl, "c2r1" },
        ArrowCase { "SingleControlStays", Dir::Vertical, { { -1, 0 } }, "c-1r0", Nav::Down, nullptr }),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(NavigationControllerTest, NextRowWithoutColumnZeroFallsBackToTheFirstControl)
{
    Section s("s", 0);
    Panel p("p", 0, &s);
    Control a("a", 0, 0, &p);
    Control b("b", 1, 1, &p);
    Control c("c", 0, 2, &p);
    Control d("d", 1, 2, &p);
    s.registerIn(nav.get());
    s.setActive(true);
    p.setActive(true);
    b.setActive(true);
    nav->navigate(Nav::NextRowControl); // row 1 -> row 2 has column 0
    EXPECT_EQ(activeName(*nav), "c");
    d.setActive(true);
    c.setActive(false);
    a.setOwnEnabled(false);
    nav->navigate(Nav::NextRowControl); // no row 3: first enabled
    EXPECT_FALSE(d.active());
    EXPECT_EQ(activeName(*nav), "b");
}

TEST_F(NavigationControllerTest, ArrowEventsGoToPanelThenControlAndStopWhenAccepted)
{
    Section s("s", 0);
    Panel p("p", 0, &s, Dir::Vertical);
    Control a("a", -1, 0, &p);
    Control b("b", -1, 1, &p);
    s.registerIn(nav.get());
    nav->navigate(Nav::NextSection);
    ASSERT_EQ(activeName(*nav), "a");

    a.handler = [](INavigation::EventPtr e) { e->accepted = e->type == INavigation::Event::Down; };
    nav->navigate(Nav::Down);
    EXPECT_EQ(activeName(*nav), "a");
    EXPECT_EQ(p.events.back(), INavigation::Event::Down);

    p.handler = [](INavigation::EventPtr e) { e->accepted = true; };
    a.events.clear();
    nav->navigate(Nav::Up);
    EXPECT_TRUE(a.events.empty());

    // Trigger: offered to panel, then control, then the control's own trigger.
    p.handler = nullptr;
    a.handler = nullptr;
    nav->onTrigger();
    EXPECT_EQ(a.triggered, 1);
    a.handler = [](INavigation::EventPtr e) { e->accepted = true; };
    nav->onTrigger();
    EXPECT_EQ(a.triggered, 1);
}

TEST_F(NavigationControllerTest, WithoutSectionsMovesDoNothingButHighlightAndPanelMovesNotify)
{
    for (int c = Nav::NextSection; c <= Nav::PrevRowControl; ++c) {
        nav->setIsHighlight(false);
        nav->navigate(Nav::NavigationCommand(c));
        EXPECT_TRUE(nav->isHighlight()) << c;
    }
    EXPECT_EQ(changes, 2); // next and previous panel
    nav->onEscape();
    nav->onTrigger();
    nav->resetNavigation();
    EXPECT_EQ(nav->activeSection(), nullptr);
}

TEST_F(NavigationControllerTest, SectionAndPanelMovesWrapAndExclusiveSectionsKeepNavigation)
{
    MemLog log;
    Section a("A", 0);
    Panel a1("a1", 0, &a);
    Control a1c("a1c", 0, 0, &a1);
    Panel a2("a2", 1, &a);
    Control a2c("a2c", 0, 0, &a2);
    Section b("B", 1);
    Panel b1("b1", 0, &b);
    Control b1c("b1c", 0, 0, &b1);
    Panel b2("b2", 1, &b);
    Control b2c("b2c", 0, 0, &b2);
    a.registerIn(nav.get());
    b.registerIn(nav.get());

    nav->navigate(Nav::NextSection); // nothing active: first section, no notification
    EXPECT_EQ(activeName(*nav), "a1c");
    EXPECT_EQ(changes, 0);
    nav->navigate(Nav::NextPanel);
    EXPECT_EQ(activeName(*nav), "a2c");
    nav->navigate(Nav::NextPanel); // past the last panel of a regular section: next section
    EXPECT_EQ(activeName(*nav), "b1c");
    EXPECT_FALSE(a.active());
    nav->navigate(Nav::PrevPanel); // back before the first panel: previous section's last panel
    EXPECT_EQ(activeName(*nav), "a2c");
    nav->navigate(Nav::PrevSection); // wraps to the last section, first panel
    EXPECT_EQ(activeName(*nav), "b1c");
    nav->navigate(Nav::NextSection);
    EXPECT_EQ(nav->activeSection(), &a);
    EXPECT_TRUE(log.contains("nextSec: A, enabled: 1"));

    // A dialog keeps navigation inside itself.
    Section dlg("dlg", 2, INavigationSection::Type::Exclusive);
    Panel d1("d1", 0, &dlg);
    Control d1c("d1c", 0, 0, &d1);
    Panel d2("d2", 1, &dlg);
    Control d2c("d2c", 0, 0, &d2);
    dlg.registerIn(nav.get());
    ASSERT_TRUE(nav->requestActivateByName("dlg", "d2", "d2c"));
    nav->navigate(Nav::NextPanel);
    EXPECT_EQ(activeName(*nav), "d1c");
    nav->navigate(Nav::PrevPanel);
    EXPECT_EQ(activeName(*nav), "d2c");
    nav->navigate(Nav::NextSection);
    EXPECT_EQ(activeName(*nav), "d1c");
    nav->navigate(Nav::PrevSection);
    EXPECT_EQ(nav->activeSection(), &dlg);
    nav->unreg(&dlg);
    EXPECT_FALSE(dlg.hasCallback());
}

TEST_F(NavigationControllerTest, OneSectionWrapsOntoItself)
{
    MemLog log;
    Section a("only", 0);
    Panel p("p", 0, &a);
    Control c("c", 0, 0, &p);
    a.registerIn(nav.get());
    nav->navigate(Nav::NextSection);
    changes = 0;
    nav->navigate(Nav::NextSection);
    EXPECT_TRUE(a.active());
    EXPECT_EQ(activeName(*nav), "c");
    EXPECT_EQ(changes, 1);
    EXPECT_TRUE(log.contains("nextSec: only"));
}

TEST_F(NavigationControllerTest, PrioritySectionIsTakenByTheNextSectionMoveOnce)
{
    MemLog log;
    Section a("A", 0);
    Panel ap("ap", 0, &a);
    Control ac("ac", 0, 0, &ap);
    Section b("B", 1);
    Panel bp("bp", 0, &b);
    Control bc("bc", 0, 0, &bp);
    Section c("C", 2);
    Panel cp("cp", 0, &c);
    Control cc("cc", 0, 0, &cp);
    a.registerIn(nav.get());
    b.registerIn(nav.get());
    c.registerIn(nav.get());
    nav->navigate(Nav::NextSection);
    ASSERT_EQ(nav->activeSection(), &a);

    nav->setPrioritySection(&c);
    nav->navigate(Nav::PrevSection);
    EXPECT_EQ(nav->activeSection(), &c);
    nav->navigate(Nav::NextSection); // proceeds normally from C: wraps to A
    EXPECT_EQ(nav->activeSection(), &a);

    Section stranger("X", 5);
    nav->setPrioritySection(&b);
    nav->setPrioritySection(&stranger);
    EXPECT_TRUE(log.contains("unable to set priority section, section is not registered, name: X"));
    nav->navigate(Nav::NextSection);
    EXPECT_EQ(nav->activeSection(), &b); // the refused one left B as the priority

    // A priority section that gets disabled while active gives navigation back.
    nav->navigate(Nav::NextSection);
    ASSERT_EQ(nav->activeSection(), &c);
    nav->setPrioritySection(&a);
    nav->navigate(Nav::NextSection);
    ASSERT_EQ(nav->activeSection(), &a);
    nav->setPrioritySection(&a);
    changes = 0;
    a.setOwnEnabled(false);
    EXPECT_FALSE(a.active());
    EXPECT_EQ(activeName(*nav), "cc"); // the control of the section left last
    EXPECT_GE(changes, 1);
}

TEST_F(NavigationControllerTest, ClicksMoveNavigationOnlyInsideExclusiveSections)
{
    Section s("s", 0);
    Panel p("p", 0, &s);
    Control a("a", 0, 0, &p);
    Control b("b", 1, 0, &p);
    Section dlg("dlg", 1, INavigationSection::Type::Exclusive);
    Panel dp("dp", 0, &dlg);
    Control da("da", 0, 0, &dp);
    Control db("db", 1, 0, &dp);
    s.registerIn(nav.get());
    dlg.registerIn(nav.get());

    b.clickedByUser();
    EXPECT_EQ(nav->activeSection(), nullptr);
    db.clickedByUser();
    EXPECT_EQ(activeName(*nav), "db");
    EXPECT_FALSE(nav->isHighlight());
    EXPECT_EQ(changes, 1);

    a.requestActive(true); // a program request with highlight
    EXPECT_EQ(activeName(*nav), "a");
    EXPECT_FALSE(dlg.active());
    EXPECT_TRUE(nav->isHighlight());
}

TEST_F(NavigationControllerTest, AboutActiveAnswersChooseTheControl)
{
    MemLog log;
    Section s("s", 0);
    Panel p1("p1", 0, &s);
    Control p1c("p1c", 0, 0, &p1);
    Panel p2("p2", 1, &s);
    Control first("first", 0, 0, &p2);
    Control target("target", 0, 2, &p2);
    s.registerIn(nav.get());
    nav->navigate(Nav::NextSection);

    struct Case
    {
        QVariantMap data;
        const char* expected;
        bool logged;
    };
    const std::vector<Case> cases = {
        { { { "controlIndex", QVariantList { 2, 0 } } }, "target", false },
        { { { "controlIndex", QVariantList { 2, 0, 1 } } }, "first", false },
        { { { "controlIndex", QVariantList { 5, 5 } } }, "first", true },
        { { { "controlIndex", QVariantList { 5, 5 } }, { "controlOptional", true } }, "first", false },
        { { { "controlName", "target" } }, "target", false },
        { { { "controlName", "missing" } }, "first", true },
    };
    for (const Case& c : cases) {
        MemLog caseLog;
        p2.handler = [&c](INavigation::EventPtr e) {
            if (e->type == INavigation::Event::AboutActive) {
                e->data = c.data;
            }
        };
        ASSERT_TRUE(nav->requestActivateByName("s", "p1", "p1c"));
        nav->navigate(Nav::NextPanel);
        EXPECT_EQ(activeName(*nav), c.expected) << c.data.keys().join(",").toStdString();
        EXPECT_EQ(caseLog.contains("ASSERT FAILED"), c.logged) << c.data.keys().join(",").toStdString();
    }
}

TEST_F(NavigationControllerTest, RequestsByNameAndIndexReportWhatIsMissing)
{
    MemLog log;
    Section s("s", 0);
    Panel p("p", 0, &s);
    Control a("a", 0, 0, &p);
    Control b("b", 1, 0, &p);
    s.registerIn(nav.get());

    EXPECT_FALSE(nav->requestActivateByName("nope", "p", "a"));
    EXPECT_TRUE(log.contains("not found section with name: nope"));
    EXPECT_FALSE(nav->requestActivateByName("s", "nope", "a"));
    EXPECT_TRUE(log.contains("not found panel with name: nope, section: s"));
    EXPECT_FALSE(nav->requestActivateByName("s", "p", "B"));
    EXPECT_TRUE(log.contains("not found control with name: B, panel: p, section: s"));
    const std::string text = log.text();
    EXPECT_TRUE(text.find("has:\na\nb\n") != std::string::npos || text.find("has:\nb\na\n") != std::string::npos);
    EXPECT_FALSE(nav->requestActivateByIndex("s", "p", { 3, 3 }));
    EXPECT_TRUE(log.contains("not found control with index: [3,3], panel: p, section: s"));

    EXPECT_TRUE(nav->requestActivateByIndex("s", "p", { 1, 0 }));
    EXPECT_EQ(activeName(*nav), "b");
    EXPECT_FALSE(nav->isHighlight());
    EXPECT_EQ(nav->findControl("s", "p", "a"), &a);
    EXPECT_EQ(nav->findControl("s", "P", "a"), nullptr);
}

TEST_F(NavigationControllerTest, EscapeIsOfferedUpTheChainThenFallsBackToTheDefaultControl)
{
    Section s("s", 0);
    Panel p("p", 0, &s);
    Control a("a", 0, 0, &p);
    Section home("home", 1);
    Panel hp("hp", 0, &home);
    Control def("def", 0, 0, &hp);
    s.registerIn(nav.get());
    home.registerIn(nav.get());
    ASSERT_TRUE(nav->requestActivateByName("s", "p", "a"));

    s.handler = [](INavigation::EventPtr e) { e->accepted = true; };
    nav->onEscape();
    EXPECT_TRUE(a.active());
    EXPECT_TRUE(p.events.empty());
    s.handler = nullptr;

    changes = 0;
    nav->onEscape(); // nobody accepts, no default control
    EXPECT_TRUE(s.active());
    EXPECT_TRUE(p.active());
    EXPECT_FALSE(a.active());
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(p.events.back(), INavigation::Event::Escape);
    EXPECT_EQ(a.events.back(), INavigation::Event::Escape);

    a.setActive(true);
    nav->setDefaultNavigationControl(&def);
    nav->onEscape();
    EXPECT_EQ(activeName(*nav), "def");
    EXPECT_FALSE(s.active());
}

TEST_F(NavigationControllerTest, DestroyedDefaultControlReadsAsNone)
{
    Section s("s", 0);
    Panel p("p", 0, &s);
    Control a("a", 0, 0, &p);
    s.registerIn(nav.get());
    {
        Section home("home", 1);
        Panel hp("hp", 0, &home);
        Control def("def", 0, 0, &hp);
        nav->setDefaultNavigationControl(&def);
    }
    ASSERT_TRUE(nav->requestActivateByName("s", "p", "a"));
    changes = 0;
    nav->onEscape(); // must not reach the destroyed control
    EXPECT_FALSE(a.active());
    EXPECT_EQ(changes, 1);

    a.setActive(true);
    nav->resetNavigation(); // without a default control: the first section again
    EXPECT_EQ(activeName(*nav), "a");
}

TEST_F(NavigationControllerTest, MousePressHidesTheHighlightExceptOverDiagnosticTools)
{
    nav->init();
    Section s("s", 0);
    Panel p("p", 0, &s);
    Control a("a", 0, 0, &p);
    s.registerIn(nav.get());

    QObject plain;
    QObject diagnosticParent;
    diagnosticParent.setObjectName("NavigationDiagnosticPanel");
    QObject insideDiagnostic(&diagnosticParent);
    QObject holder;
    auto* child = new QObject(&holder);
    auto* grandChild = new QObject(child);
    grandChild->setObjectName("DIAGNOSTICS");

    const auto press = [](QObject* target) {
        QMouseEvent e(
            QEvent::MouseButtonPress, QPointF(1, 1), QPointF(1, 1), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(target, &e);
    };

    struct Case
    {
        QObject* target;
        bool keepsHighlight;
    };
    for (const Case& c : { Case { &insideDiagnostic, true }, Case { &holder, true }, Case { &plain, false } }) {
        nav->navigate(Nav::NextSection);
        ASSERT_TRUE(nav->isHighlight());
        press(c.target);
        EXPECT_EQ(nav->isHighlight(), c.keepsHighlight) << c.target->objectName().toStdString();
    }

    nav->setIsResetOnMousePress(false);
    nav->navigate(Nav::Down);
    press(&plain);
    EXPECT_TRUE(nav->isHighlight());

    // A press on the application object itself also drops keyboard navigation.
    nav->setIsResetOnMousePress(true);
    ASSERT_TRUE(nav->activeControl());
    press(QCoreApplication::instance());
    EXPECT_FALSE(nav->isHighlight());
    EXPECT_EQ(activeName(*nav), "a"); // no default control: the first section again
}

TEST_F(NavigationControllerTest, NavigationActionReachesTheControllerThroughTheCommandDispatcher)
{
    nav->init();
    Section s("s", 0);
    Panel p1("p1", 0, &s);
    Control c1("c1", 0, 0, &p1);
    Panel p2("p2", 1, &s);
    Control c2("c2", 0, 0, &p2);
    s.registerIn(nav.get());

    std::vector<std::string> dispatched;
    actions->preDispatch().onReceive(&receiver, [&dispatched](const std::string& code) { dispatched.push_back(code); });
    actions->dispatch("nav-next-panel");
    EXPECT_EQ(nav->activePanel(), &p1);
    actions->dispatch("nav-next-tab");
    EXPECT_EQ(nav->activePanel(), &p2);
    EXPECT_TRUE(nav->isHighlight());
    EXPECT_EQ(dispatched, (std::vector<std::string> { "nav-next-panel", "nav-next-tab" }));

    commands->dispatch(rcommand::Request(rcommand::Command(std::string("command://navigation/prev-tab"))));
    EXPECT_EQ(nav->activePanel(), &p1);

    EXPECT_FALSE(actions->isReg("nav-dev-show-controls"));

    // The controller's handlers leave with it.
    nav.reset();
    EXPECT_FALSE(actions->isReg("nav-next-panel"));
    EXPECT_FALSE(
        commands->dispatch(rcommand::Request(rcommand::Command(std::string("command://navigation/up")))).success());
}

TEST_F(NavigationControllerTest, DumpPrintsTheTree)
{
    Section a("A", 0);
    Panel p("P", 1, &a);
    Control c("C", 0, 0, &p);
    a.registerIn(nav.get());
    a.setActive(true);

    std::ostringstream captured;
    std::streambuf* old = std::cout.rdbuf(captured.rdbuf());
    nav->dump();
    std::cout.rdbuf(old);
    EXPECT_EQ(captured.str(),
        "Navigation Dump:\n"
        "section: A, index: [-1,0], enabled: 1, active: 1\n"
        "    panel: P, index: [-1,1], enabled: 1, active: 0\n"
        "        control: C, index: [0,0], enabled: 1, active: 0\n"
        "\n");
}

TEST_F(NavigationControllerTest, ActiveControlLeavingItsPanelIsNotFoundAgain)
{
    Section s("s", 0);
    Panel p("p", 0, &s, Dir::Vertical);
    Control a("a", -1, 0, &p);
    auto b = std::make_unique<Control>("b", -1, 1, &p);
    Control c("c", -1, 2, &p);
    s.registerIn(nav.get());
    ASSERT_TRUE(nav->requestActivateByName("s", "p", "b"));
    nav->navigate(Nav::Down);
    nav->navigate(Nav::Up);
    ASSERT_EQ(nav->activeControl(), b.get());

    b.reset(); // the active control goes away with its QML object
    EXPECT_EQ(nav->activeControl(), nullptr);
    nav->navigate(Nav::Down); // no active control: the first one
    EXPECT_EQ(activeName(*nav), "a");
    c.setActive(true); // made active behind the controller's back: still found
    a.setActive(false);
    EXPECT_EQ(nav->activeControl(), &c);
}

TEST_F(NavigationControllerTest, FirstPanelMoveGoesToThePrioritySection)
{
    Section a("A", 0);
    Panel ap("ap", 0, &a);
    Control ac("ac", 0, 0, &ap);
    Section b("B", 1);
    Panel bp("bp", 0, &b);
    Control bc("bc", 0, 0, &bp);
    a.registerIn(nav.get());
    b.registerIn(nav.get());

    nav->setPrioritySection(&b);
    nav->navigate(Nav::NextPanel);
    EXPECT_EQ(activeName(*nav), "bc");
    EXPECT_EQ(changes, 1);
}

TEST_F(NavigationControllerTest, ArrowMovesFollowControlsThatMoveComeAndGo)
{
    Section s("s", 0);
    Panel p("p", 0, &s, Dir::Vertical);
    Control a("a", -1, 0, &p);
    Control b("b", -1, 1, &p);
    Control c("c", -1, 2, &p);
    s.registerIn(nav.get());
    ASSERT_TRUE(nav->requestActivateByName("s", "p", "a"));
    nav->navigate(Nav::Down);
    ASSERT_EQ(activeName(*nav), "b");

    c.setIndex({ -1, 1 }); // now tied with b, after a: b keeps its place, c is behind it
    b.setIndex({ -1, 5 });
    nav->navigate(Nav::Up); // from row 5: the greatest row above is c's
    EXPECT_EQ(activeName(*nav), "c");
    {
        Control inserted("inserted", -1, 0, &p);
        inserted.setOwnEnabled(true);
        a.setOwnEnabled(false);
        nav->navigate(Nav::Up); // row 0 holds a (disabled) and the new control
        EXPECT_EQ(activeName(*nav), "inserted");
    }
    a.setOwnEnabled(true);
    nav->navigate(Nav::Down); // the active control went away: the first one
    EXPECT_EQ(activeName(*nav), "a");
    nav->navigate(Nav::Down);
    EXPECT_EQ(activeName(*nav), "c");
    nav->navigate(Nav::Down);
    EXPECT_EQ(activeName(*nav), "b");
}
