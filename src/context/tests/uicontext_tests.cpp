#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <QApplication>
#include <QElapsedTimer>
#include <QWindow>

#include "brio/async/threadqueuepool.h"
#include "brio/modularity/ioc.h"

#include "context/contextmodule.h"
#include "context/internal/shortcutcontextpriority.h"
#include "context/internal/uicontextresolver.h"
#include "framework/interactive/iinteractiveprovider.h"
#include "framework/interactive/iinteractiveuriregister.h"
#include "framework/interactive/interactivemodule.h"
#include "framework/interactive/qmllaunchdata.h"
#include "framework/interactive/testdialog.h"
#include "framework/ui/qml/Loom/Ui/navigationsection.h"

#include "testobjects.h"

using namespace mg::context;
using namespace contexttest;
using loom::ui::UiContext;

namespace {
const loom::Uri HOME { std::string("marigold://home") };
const loom::Uri PROJECT { std::string("marigold://project") };
const loom::Uri OTHER_PAGE { std::string("marigold://other") };
const loom::Uri DIALOG { std::string("marigold://test/dialog") };
const loom::Uri EXTENSIONS { std::string("loom://extensions/viewer") };

void ensureApp()
{
    if (QCoreApplication::instance()) {
        return;
    }
    static int argc = 1;
    static char name[] = "mg_context_tests";
    static char* argv[] = { name, nullptr };
    new QApplication(argc, argv);
}

void spinUntil(const std::function<bool()>& done, int ms = 5000)
{
    QElapsedTimer timer;
    timer.start();
    while (!done() && timer.elapsed() < ms) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        brio::async::threadQueuePool().processMessages(std::this_thread::get_id());
    }
}

// The keyboard navigation of a window as far as the resolver reads it: which section is active.
// The sections are the UI library's own.
class SectionsController : public loom::ui::INavigationController
{
public:
    void activate(const QString& sectionName)
    {
        m_active.reset();
        if (!sectionName.isEmpty()) {
            m_active = std::make_unique<loom::ui::NavigationSection>();
            m_active->setName(sectionName);
        }
        m_changed.send();
    }

    loom::ui::INavigationSection* activeSection() const override { return m_active.get(); }
    brio::async::Notification navigationChanged() const override { return m_changed; }

    void reg(loom::ui::INavigationSection*) override { }
    void unreg(loom::ui::INavigationSection*) override { }
    bool requestActivateByName(const std::string&, const std::string&, const std::string&) override { return false; }
    bool requestActivateByIndex(const std::string&, const std::string&, const loom::ui::INavigation::Index&) override
    {
        return false;
    }
    void resetNavigation() override { }
    loom::ui::INavigationPanel* activePanel() const override { return nullptr; }
    loom::ui::INavigationControl* activeControl() const override { return nullptr; }
    const Sections& sections() const override { return m_sections; }
    loom::ui::INavigationSection* findSection(const std::string&) const override { return nullptr; }
    loom::ui::INavigationPanel* findPanel(const std::string&, const std::string&) const override { return nullptr; }
    loom::ui::INavigationControl* findControl(const std::string&, const std::string&, const std::string&) const override
    {
        return nullptr;
    }
    void setDefaultNavigationControl(loom::ui::INavigationControl*) override { }
    void setPrioritySection(loom::ui::INavigationSection*) override { }
    bool isHighlight() const override { return false; }
    void setIsHighlight(bool) override { }
    brio::async::Notification highlightChanged() const override { return m_changed; }
    void setIsResetOnMousePress(bool) override { }
    void dump() const override { }

private:
    std::unique_ptr<loom::ui::NavigationSection> m_active;
    Sections m_sections;
    brio::async::Notification m_changed;
};

class TrackNavigation : public mg::trackedit::ITrackNavigationController
{
public:
    bool isFocusOnTrackControls() const override { return onControls; }
    void setFocusOnTrackControls(bool value) override { onControls = value; }
    brio::async::Notification focusOnTrackControlsChanged() const override { return changed; }

    bool onControls = false;
    brio::async::Notification changed;
};

// One window: the real interactive service with a shown Qt window for each page it opens, the
// context module's per-window services, and the navigation it reads.
struct Window : public brio::async::Asyncable
{
    explicit Window(uint16_t id, loom::IApplication::RunMode mode = loom::IApplication::RunMode::Gui)
    {
        ctx = std::make_shared<brio::modularity::Context>();
        ctx->id = id;
        interactiveSetup = std::make_unique<loom::interactive::InteractiveContext>(ctx);
        interactiveSetup->registerServices();
        auto* ioc = brio::modularity::contextIoc(ctx);
        ioc->registerService<loom::ui::INavigationController>("test", navigation);
        ioc->registerService<mg::trackedit::ITrackNavigationController>("test", tracks);

        contextSetup.reset(ContextModule().createContextSetup(ctx));
        contextSetup->registerServices();
        contextSetup->onInit(mode);

        provider = ioc->resolve<loom::IInteractiveProvider>("test");
        interactive = ioc->resolve<loom::IInteractive>("test");
        // The window's page host: every page request is shown in the main window.
        provider->openRequested().subscribe(this, [this](loom::QmlLaunchData* data) {
            data->setValue("ret", QVariantMap { { "errcode", 0 } });
            QMetaObject::invokeMethod(
                qApp, [p = provider]() { p->onOpen(loom::interactive::ContainerType::PrimaryPage, QVariantMap()); },
                Qt::QueuedConnection);
        });
        mainWindow.show();
        resolver = std::static_pointer_cast<UiContextResolver>(ioc->resolve<loom::ui::IUiContextResolver>("test"));
        global = ioc->resolve<IGlobalContext>("test");
        resolver->currentUiContextChanged().subscribe(this, [this]() { ++contextChanges; });
    }

    ~Window()
    {
        contextSetup->onDeinit();
        contextSetup.reset();
        interactiveSetup.reset();
        brio::modularity::removeContextIoc(ctx);
    }

    void openPage(const loom::Uri& uri)
    {
        (void)interactive->open(loom::UriQuery(uri));
        spinUntil([&]() { return interactive->currentUri() == uri; });
    }

    void openDialog(const loom::Uri& uri)
    {
        (void)interactive->open(loom::UriQuery(uri));
        spinUntil([&]() { return interactive->currentUri() == uri && interactive->isCurrentUriDialog().val; });
    }

    void closeDialog(const loom::Uri& uri)
    {
        interactive->close(uri);
        spinUntil([&]() { return interactive->currentUri() != uri; });
    }

    brio::modularity::ContextPtr ctx;
    std::unique_ptr<loom::interactive::InteractiveContext> interactiveSetup;
    std::unique_ptr<loom::modularity::IContextSetup> contextSetup;
    std::shared_ptr<SectionsController> navigation = std::make_shared<SectionsController>();
    std::shared_ptr<TrackNavigation> tracks = std::make_shared<TrackNavigation>();
    std::shared_ptr<loom::IInteractiveProvider> provider;
    std::shared_ptr<loom::IInteractive> interactive;
    std::shared_ptr<UiContextResolver> resolver;
    std::shared_ptr<IGlobalContext> global;
    QWindow mainWindow;
    int contextChanges = 0;
};

class UiContextTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        ensureApp();
        static bool registered = false;
        if (!registered) {
            registered = true;
            loom::interactive::InteractiveModule module;
            module.registerServices();
            module.resolveServices();
            auto reg = brio::modularity::globalIoc()->resolve<loom::interactive::IInteractiveUriRegister>("test");
            reg->registerPageUri(HOME);
            reg->registerPageUri(PROJECT);
            reg->registerPageUri(OTHER_PAGE);
            reg->registerWidgetUri<loom::interactive::TestDialog>(DIALOG);
            reg->registerWidgetUri<loom::interactive::TestDialog>(EXTENSIONS);
        }
    }
};
} // namespace

TEST_F(UiContextTest, ResolvesThePageTheProjectAndTheFocusOfItsOwnWindow)
{
    Window window(201);
    Window other(202);
    other.openPage(HOME);

    struct Case
    {
        const char* name;
        loom::Uri page;
        bool withProject;
        QString section;
        bool onTrackControls;
        UiContext expected;
    };
    const std::vector<Case> cases {
        { "home", HOME, false, "", false, loom::ui::UiCtxHomeOpened },
        { "home with a project", HOME, true, "TimelineSection", false, loom::ui::UiCtxHomeOpened },
        { "project page without a project", PROJECT, false, "TimelineSection", false, loom::ui::UiCtxUnknown },
        { "no active section", PROJECT, true, "", false, loom::ui::UiCtxProjectOpened },
        { "timeline", PROJECT, true, "TimelineSection", false, loom::ui::UiCtxProjectFocused },
        { "track view on the tracks", PROJECT, true, "TrackViewSection", false, loom::ui::UiCtxProjectFocused },
        { "track view on track controls", PROJECT, true, "TrackViewSection", true, loom::ui::UiCtxProjectOpened },
        { "another section", PROJECT, true, "ToolbarSection", false, loom::ui::UiCtxProjectOpened },
        { "another page", OTHER_PAGE, true, "TimelineSection", false, loom::ui::UiCtxUnknown },
    };
    auto project = std::make_shared<TestProject>();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        window.openPage(c.page);
        window.global->setCurrentProject(c.withProject ? project : nullptr);
        window.navigation->activate(c.section);
        window.tracks->onControls = c.onTrackControls;
        EXPECT_EQ(window.resolver->currentUiContext(), c.expected);
        // The other window keeps its own context whatever this one resolves.
        EXPECT_EQ(other.resolver->currentUiContext(), loom::ui::UiCtxHomeOpened);
    }
}

TEST_F(UiContextTest, DialogsOverTheProjectPage)
{
    Window window(203);
    window.openPage(PROJECT);
    window.global->setCurrentProject(std::make_shared<TestProject>());
    EXPECT_TRUE(window.resolver->matchWithCurrent(loom::ui::UiCtxProjectOpened));

    window.openDialog(DIALOG);
    EXPECT_EQ(window.resolver->currentUiContext(), loom::ui::UiCtxDialogOpened);
    EXPECT_FALSE(window.resolver->matchWithCurrent(loom::ui::UiCtxProjectOpened));
    window.closeDialog(DIALOG);

    window.openDialog(EXTENSIONS);
    EXPECT_EQ(window.resolver->currentUiContext(), loom::ui::UiCtxUnknown);
    window.closeDialog(EXTENSIONS);
    EXPECT_EQ(window.resolver->currentUiContext(), loom::ui::UiCtxProjectOpened);
}

TEST_F(UiContextTest, EveryChangeOfPageProjectOrFocusIsAnnounced)
{
    Window window(204);
    window.openPage(PROJECT);
    window.global->setCurrentProject(std::make_shared<TestProject>());
    spinUntil([]() { return false; }, 30);
    const int before = window.contextChanges;

    window.navigation->activate("ToolbarSection");
    window.navigation->activate("OtherSection");
    EXPECT_EQ(window.contextChanges, before + 2) << "announced even when the context stays the same";
    window.global->setCurrentProject(std::make_shared<TestProject>());
    EXPECT_EQ(window.contextChanges, before + 3);
    window.openDialog(DIALOG);
    EXPECT_GT(window.contextChanges, before + 3);
    window.closeDialog(DIALOG);

    Window headless(205, loom::IApplication::RunMode::Console);
    headless.navigation->activate("TimelineSection");
    headless.global->setCurrentProject(std::make_shared<TestProject>());
    EXPECT_EQ(headless.contextChanges, 0);
}

TEST(UiContextMatch, TableOfCurrentAndActionContexts)
{
    auto ctx = std::make_shared<brio::modularity::Context>();
    UiContextResolver resolver(ctx);
    struct Case
    {
        UiContext current;
        UiContext action;
        bool matches;
    };
    const std::vector<Case> cases {
        { loom::ui::UiCtxProjectFocused, loom::ui::UiCtxProjectOpened, true },
        { loom::ui::UiCtxProjectOpened, loom::ui::UiCtxProjectFocused, false },
        { loom::ui::UiCtxHomeOpened, loom::ui::UiCtxAny, true },
        { loom::ui::UiCtxUnknown, loom::ui::UiCtxAny, true },
        { loom::ui::UiCtxDialogOpened, loom::ui::UiCtxProjectOpened, false },
        { loom::ui::UiCtxHomeOpened, loom::ui::UiCtxHomeOpened, true },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(resolver.match(c.current, c.action), c.matches) << c.current.name << " / " << c.action.name;
    }
}

TEST_F(UiContextTest, ShortcutContextsOnTheHomePage)
{
    Window window(206);
    window.openPage(HOME);
    EXPECT_TRUE(window.resolver->isShortcutContextAllowed("not-project-focused"));
    EXPECT_FALSE(window.resolver->isShortcutContextAllowed("project-opened"));
    EXPECT_FALSE(window.resolver->isShortcutContextAllowed("project-focused"));
    for (const char* always : { "any", "disabled", "" }) {
        EXPECT_TRUE(window.resolver->isShortcutContextAllowed(always)) << always;
    }
}

TEST(ShortcutContextPriority, TableOfPairs)
{
    const ShortcutContextPriority priority;
    struct Case
    {
        const char* first;
        const char* second;
        bool lower;
    };
    const std::vector<Case> cases {
        { "any", "project-focused", true },
        { "project-focused", "not-project-focused", false },
        { "project-opened", "not-project-focused", true },
        { "disabled", "any", false },
        { "disabled", "unknown", false },
        { "project-focused", "disabled", true },
        { "", "disabled", true },
        { "project-focused", "", true },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(priority.ranksBelow(c.first, c.second), c.lower) << c.first << " / " << c.second;
    }
}

TEST_F(UiContextTest, TheModuleRegistersPerWindowAndClosesTheProjectWhenTheWindowGoes)
{
    auto project = std::make_shared<TestProject>();
    int changes = 0;
    brio::async::Asyncable receiver;
    {
        Window window(207);
        Window other(208);
        EXPECT_NE(window.global, other.global);
        EXPECT_NE(window.resolver, other.resolver);
        EXPECT_NE(brio::modularity::contextIoc(window.ctx)->resolve<loom::shortcuts::IShortcutContextPriority>("t"),
            brio::modularity::contextIoc(other.ctx)->resolve<loom::shortcuts::IShortcutContextPriority>("t"));
        EXPECT_EQ(brio::modularity::globalIoc()->resolve<IGlobalContext>("t"), nullptr);
        EXPECT_EQ(brio::modularity::globalIoc()->resolve<loom::ui::IUiContextResolver>("t"), nullptr);

        window.global->setCurrentProject(project);
        window.global->currentProjectChanged().subscribe(&receiver, [&]() {
            EXPECT_EQ(project->closes, 1) << "closed before the change is announced";
            ++changes;
        });
    }
    EXPECT_EQ(project->closes, 1);
    EXPECT_EQ(changes, 1);
}
