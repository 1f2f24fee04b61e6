#include <QApplication>
#include <QFontDatabase>
#include <QJSEngine>
#include <QPalette>
#include <QQmlApplicationEngine>
#include <QQmlComponent>
#include <QQmlEngine>

#include <gtest/gtest.h>

#include "framework/actions/actionsmodule.h"
#include "framework/actions/iactionsdispatcher.h"
#include "framework/global/api/iapiregister.h"
#include "framework/global/settings.h"
#include "framework/global/api/jsapiengine.h"
#include "framework/rcommand/rcommandmodule.h"
#include "framework/ui/api/navigationapi.h"
#include "framework/ui/api/themeapi.h"
#include "framework/ui/idragcontroller.h"
#include "framework/ui/imainwindow.h"
#include "framework/ui/internal/uiengine.h"
#include "framework/ui/iuicontextconfiguration.h"
#include "framework/ui/iwindowscontroller.h"
#include "framework/ui/iuiactionsregister.h"
#include "framework/ui/iuistate.h"
#include "framework/ui/uimodule.h"

#include "framework/ui/tests/navigation/testnavigation.h"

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
        settingsInstance()->setLocalValue(Settings::Key("ui", settingskeys::CURRENT_THEME_CODE), Val("light"));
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
        actionsContext = std::make_unique<actions::ActionsContext>(ctx);
        actionsContext->registerServices();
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
        actionsContext.reset();
        brio::modularity::removeContextIoc(ctx);
        module.onDeinit();
    }

    UiModule module;
    brio::modularity::ContextPtr ctx;
    std::unique_ptr<rcommand::RCommandContext> rcommandContext;
    std::unique_ptr<actions::ActionsContext> actionsContext;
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

    // In the GUI the icon font is loaded and the classic widgets take the theme's style.
    EXPECT_TRUE(QFontDatabase::families().contains("MarigoldIcon"));
    EXPECT_TRUE(qApp->styleSheet().contains("font:")) << qApp->styleSheet().toStdString();
    EXPECT_EQ(QApplication::palette().color(QPalette::Window), QColor("#F8F8F9"));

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

TEST_F(UiModuleTest, NavigationObjectMovesTheFocusThroughTheCommandDispatcher)
{
    UiModuleRun& run = *s_run;
    auto* ioc = brio::modularity::contextIoc(run.ctx);
    const auto controller = ioc->resolve<INavigationController>("ui");
    ASSERT_TRUE(controller);
    EXPECT_TRUE(ioc->resolve<IUiState>("ui"));
    EXPECT_TRUE(ioc->resolve<IUiActionsRegister>("ui"));

    navtest::Section section("main", 0);
    navtest::Panel first("first", 0, &section);
    navtest::Control a("a", 0, 0, &first);
    navtest::Panel second("second", 1, &section);
    navtest::Control b("b", 0, 0, &second);
    section.registerIn(controller.get());

    QJSEngine js;
    api::JsApiEngine own(&js, run.ctx, api::CallerInfo());
    api::NavigationApi navigation(&own);
    ASSERT_TRUE(navigation.goToControl("main", "first", QJSValue("a")));
    EXPECT_EQ(navigation.activePanel(), "first");
    navigation.nextPanel();
    EXPECT_EQ(navigation.activeSection(), "main");
    EXPECT_EQ(navigation.activePanel(), "second");
    EXPECT_EQ(navigation.activeControl(), "b");
    navigation.prevPanel();
    EXPECT_EQ(navigation.activePanel(), "first");

    // The key binding's road: the UI action reaches the controller through the command dispatcher.
    const auto actions = ioc->resolve<actions::IActionsDispatcher>("ui");
    ASSERT_TRUE(actions);
    actions->dispatch("nav-next-panel");
    EXPECT_EQ(navigation.activePanel(), "second");

    const QJSValue panels = navigation.panels("main");
    ASSERT_EQ(panels.property("length").toInt(), 2);
    EXPECT_EQ(navigation.controls("main", "first").property(0).property("name").toString(), "a");
    EXPECT_FALSE(navigation.controls("main", "first").property(0).property("active").toBool());
    EXPECT_TRUE(navigation.controls("main", "second").property(0).property("active").toBool());
    EXPECT_EQ(navigation.panels("nosuchsection").property("length").toInt(), 0);
    EXPECT_EQ(navigation.controls("main", "nosuchpanel").property("length").toInt(), 0);
    controller->unreg(&section);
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
