#include <QJSEngine>
#include <QQmlApplicationEngine>
#include <QQmlComponent>
#include <QQmlEngine>

#include <gtest/gtest.h>

#include "framework/global/api/iapiregister.h"
#include "framework/global/api/jsapiengine.h"
#include "framework/rcommand/commandable.h"
#include "framework/rcommand/icommanddispatcher.h"
#include "framework/rcommand/rcommandmodule.h"
#include "framework/ui/api/navigationapi.h"
#include "framework/ui/api/themeapi.h"
#include "framework/ui/idragcontroller.h"
#include "framework/ui/imainwindow.h"
#include "framework/ui/internal/uiengine.h"
#include "framework/ui/iuicontextconfiguration.h"
#include "framework/ui/iwindowscontroller.h"
#include "framework/ui/uimodule.h"

#include "uitestsupport.h"

using namespace loom;
using namespace loom::ui;

namespace {
// The UI module as the application runs it, once per test process: the module phases, then one window
// context.
struct UiModuleRun
{
    UiModuleRun()
    {
        uitest::ensureUiApp();
        module.registerServices();
        module.registerUiTypes();
        module.registerScriptApi();
        module.onPreInit(IApplication::RunMode::Gui);
        module.onInit(IApplication::RunMode::Gui);
        module.onAllModulesInited(IApplication::RunMode::Gui);

        ctx = std::make_shared<brio::modularity::Context>();
        ctx->id = 71;
        rcommandContext = std::make_unique<rcommand::RCommandContext>(ctx);
        rcommandContext->registerServices();
        context.reset(module.createContextSetup(ctx));
        context->registerServices();
        context->resolveServices();
        context->onInit(IApplication::RunMode::Gui);
        context->onAllModulesInited(IApplication::RunMode::Gui);
    }

    ~UiModuleRun()
    {
        context->onDeinit();
        context.reset();
        rcommandContext.reset();
        brio::modularity::removeContextIoc(ctx);
        module.onDeinit();
    }

    UiModule module;
    brio::modularity::ContextPtr ctx;
    std::unique_ptr<rcommand::RCommandContext> rcommandContext;
    std::unique_ptr<modularity::IContextSetup> context;
};

// One run for the tests of the suite.
class UiModuleTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { s_run = new UiModuleRun(); }
    static void TearDownTestSuite()
    {
        delete s_run;
        s_run = nullptr;
    }
    static UiModuleRun* s_run;
};
UiModuleRun* UiModuleTest::s_run = nullptr;

struct Handler : public rcommand::Commandable
{
    std::vector<std::string> received;
};
} // namespace

TEST_F(UiModuleTest, RegistersTheProcessAndWindowServices)
{
    UiModuleRun& run = *s_run;
    EXPECT_EQ(run.module.moduleName(), "ui");
    EXPECT_TRUE(brio::modularity::globalIoc()->resolve<IUiConfiguration>("ui"));

    auto* ioc = brio::modularity::contextIoc(run.ctx);
    EXPECT_TRUE(ioc->resolve<IUiContextConfiguration>("ui"));
    EXPECT_TRUE(ioc->resolve<IDragController>("ui"));
    EXPECT_TRUE(ioc->resolve<IWindowsController>("ui"));
    EXPECT_TRUE(ioc->resolve<IMainWindow>("ui"));
    const auto engine = std::static_pointer_cast<UiEngine>(ioc->resolve<IUiEngine>("ui"));
    ASSERT_TRUE(engine);

    // The theme object is reachable only through the script API register, one instance for all.
    const auto apiRegister = brio::modularity::globalIoc()->resolve<api::IApiRegister>("ui");
    const auto theme = apiRegister->createApi("LoomApi.Theme", nullptr);
    ASSERT_TRUE(qobject_cast<api::ThemeApi*>(theme.first));
    EXPECT_FALSE(theme.second);
    EXPECT_EQ(engine->theme(), theme.first);
    EXPECT_EQ(engine->theme()->backgroundPrimaryColor(), QColor("#F8F8F9"));
    EXPECT_EQ(engine->theme()->objectName(), "UiTheme");

    // QML reads icon codes, and may not make one.
    QQmlComponent component(engine->qmlAppEngine());
    component.setData("import QtQml\nimport LoomApi.Controls 1.0\nQtObject { property int plus: IconCode.PLUS }", QUrl());
    std::unique_ptr<QObject> object(component.create());
    ASSERT_TRUE(object) << component.errorString().toStdString();
    EXPECT_EQ(object->property("plus").toInt(), 0xEF2A);
    QQmlComponent creating(engine->qmlAppEngine());
    creating.setData("import QtQml\nimport LoomApi.Controls 1.0\nIconCode {}", QUrl());
    EXPECT_TRUE(creating.errorString().contains("Not creatable as it is an enum type")) << creating.errorString().toStdString();
}

TEST_F(UiModuleTest, InternalScriptObjectsAreKeptFromExtensions)
{
    UiModuleRun& run = *s_run;
    const auto apiRegister = brio::modularity::globalIoc()->resolve<api::IApiRegister>("ui");
    QJSEngine js;
    api::JsApiEngine own(&js, run.ctx, api::CallerInfo());
    for (const char* name : { "LoomInternal.Navigation", "LoomInternal.Keyboard" }) {
        const auto created = apiRegister->createApi(name, &own);
        EXPECT_TRUE(created.first) << name;
        EXPECT_TRUE(created.second) << name;
        delete created.first;
    }

    api::CallerInfo extension;
    extension.path = "/home/user/.local/share/Marigold/extensions/tuner";
    extension.uri = "marigold://extensions/tuner";
    api::JsApiEngine foreign(&js, run.ctx, extension);
    for (const char* name : { "LoomInternal.Navigation", "LoomInternal.Keyboard" }) {
        EXPECT_EQ(apiRegister->createApi(name, &foreign).first, nullptr) << name;
    }
    EXPECT_TRUE(apiRegister->createApi("LoomApi.Theme", &foreign).first);
}

TEST_F(UiModuleTest, NavigationObjectDispatchesTheNavigationCommands)
{
    UiModuleRun& run = *s_run;
    auto dispatcher = brio::modularity::contextIoc(run.ctx)->resolve<rcommand::ICommandDispatcher>("ui");
    ASSERT_TRUE(dispatcher);
    Handler handler;
    const char* commands[] = { "next-panel", "prev-panel", "right", "left", "up", "down", "escape", "trigger-control" };
    for (const char* command : commands) {
        const std::string uri = std::string("command://navigation/") + command;
        dispatcher->onRequest(&handler, rcommand::Command(uri),
            rcommand::ICommandDispatcher::PlainHandler([&handler, uri]() { handler.received.push_back(uri); }));
    }

    QJSEngine js;
    api::JsApiEngine own(&js, run.ctx, api::CallerInfo());
    api::NavigationApi navigation(&own);
    navigation.nextPanel();
    navigation.prevPanel();
    navigation.right();
    navigation.left();
    navigation.up();
    navigation.down();
    navigation.escape();
    navigation.trigger();
    ASSERT_EQ(handler.received.size(), std::size(commands));
    for (size_t i = 0; i < std::size(commands); ++i) {
        EXPECT_EQ(handler.received[i], std::string("command://navigation/") + commands[i]);
    }

    // Without a controller in the window nothing is active and the tree is empty; a bad control
    // argument is refused.
    EXPECT_EQ(navigation.activeSection(), "");
    EXPECT_EQ(navigation.sections().property("length").toInt(), 0);
    EXPECT_FALSE(navigation.goToControl("s", "p", QJSValue(3)));
}

namespace {
// Takes the activation requests of the navigation object: the real controller moves the focus.
class ActivationRequests : public INavigationController
{
public:
    void reg(INavigationSection*) override { }
    void unreg(INavigationSection*) override { }
    bool requestActivateByName(const std::string& s, const std::string& p, const std::string& c) override
    {
        requests.push_back(s + "/" + p + "/" + c);
        return true;
    }
    bool requestActivateByIndex(const std::string& s, const std::string& p, const INavigation::Index& i) override
    {
        requests.push_back(s + "/" + p + "/" + i.toString().toStdString());
        return true;
    }
    void resetNavigation() override { }
    INavigationSection* activeSection() const override { return nullptr; }
    INavigationPanel* activePanel() const override { return nullptr; }
    INavigationControl* activeControl() const override { return nullptr; }
    const Sections& sections() const override { return m_sections; }
    INavigationSection* findSection(const std::string&) const override { return nullptr; }
    INavigationPanel* findPanel(const std::string&, const std::string&) const override { return nullptr; }
    INavigationControl* findControl(const std::string&, const std::string&, const std::string&) const override
    {
        return nullptr;
    }
    void setDefaultNavigationControl(INavigationControl*) override { }
    void setPrioritySection(INavigationSection*) override { }
    brio::async::Notification navigationChanged() const override { return m_changed; }
    bool isHighlight() const override { return false; }
    void setIsHighlight(bool) override { }
    brio::async::Notification highlightChanged() const override { return m_changed; }
    void setIsResetOnMousePress(bool) override { }
    void dump() const override { }

    std::vector<std::string> requests;

private:
    Sections m_sections;
    brio::async::Notification m_changed;
};
} // namespace

TEST_F(UiModuleTest, GoToControlTakesANameOrARowAndColumn)
{
    uitest::ensureUiApp();
    auto ctx = std::make_shared<brio::modularity::Context>();
    ctx->id = 72;
    auto controller = std::make_shared<ActivationRequests>();
    brio::modularity::contextIoc(ctx)->registerService<INavigationController>("ui", controller);

    QJSEngine js;
    api::JsApiEngine own(&js, ctx, api::CallerInfo());
    api::NavigationApi navigation(&own);
    EXPECT_TRUE(navigation.goToControl("main", "tools", QJSValue("play")));
    EXPECT_TRUE(navigation.goToControl("main", "tools", js.evaluate("[2, 5]")));

    loom::apptest::LogCapture log;
    EXPECT_FALSE(navigation.goToControl("main", "tools", js.evaluate("[1]")));
    EXPECT_FALSE(navigation.triggerControl("main", "tools", QJSValue(3)));
    EXPECT_TRUE(log.contains("bad argument `control`: [1]") || log.contains("bad argument `control`: \"1\""))
        << log.content();
    EXPECT_TRUE(log.contains("bad argument `control`: \"3\"") || log.contains("bad argument `control`: 3"))
        << log.content();
    EXPECT_EQ(controller->requests, (std::vector<std::string> { "main/tools/play", "main/tools/[2,5]" }));
    brio::modularity::removeContextIoc(ctx);
}
