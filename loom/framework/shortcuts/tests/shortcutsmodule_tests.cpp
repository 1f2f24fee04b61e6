#include "shortcutsfixture.h"

#include <QJSEngine>

#include "framework/global/api/jsapiengine.h"
#include "framework/shortcuts/api/shortcutsapi.h"
#include "framework/shortcuts/shortcutsmodule.h"

using namespace loom;
using namespace loom::shortcuts;
using namespace loom::shortcuts::test;

// The module's own services in a window of their own, and a script of that window pressing a key.
TEST_F(ShortcutsFixture, ModuleSetsUpAWindowAndScriptsActivateItsShortcuts)
{
    ShortcutsModule shortcutsModule;
    shortcutsModule.registerServices();
    shortcutsModule.onInit(IApplication::RunMode::GuiApp);
    const auto config = brio::modularity::globalIoc()->resolve<IShortcutsConfiguration>("test");
    ASSERT_TRUE(config);
    EXPECT_EQ(config->shortcutsAppDataPath(), io::path_t(":/configs/data/shortcuts.xml"));
    EXPECT_EQ(config->currentKeyboardLayout(), QString("US-QWERTY"));

    const auto window = std::make_shared<brio::modularity::Context>();
    window->id = 1302;
    auto* ioc = brio::modularity::contextIoc(window);
    ioc->registerService<ui::IUiContextResolver>("test", resolver);
    ioc->registerService<rcommand::ICommandsState>("test", std::make_shared<rcommand::CommandsState>());
    auto windowActions = std::make_shared<ui::UiActionsRegister>(window);
    ioc->registerService<ui::IUiActionsRegister>("test", windowActions);
    auto windowDispatcher = std::make_shared<actions::ActionsDispatcher>(window);
    ioc->registerService<actions::IActionsDispatcher>("test", windowDispatcher);
    module->add("file-save", CTX_ANY);
    windowActions->reg(module);
    windowActions->init();

    std::unique_ptr<modularity::IContextSetup> setup(shortcutsModule.createContextSetup(window));
    setup->registerServices();
    setup->onInit(IApplication::RunMode::GuiApp);
    setup->onAllModulesInited(IApplication::RunMode::GuiApp);
    ASSERT_TRUE(ioc->resolve<IShortcutsRegister>("test"));
    EXPECT_EQ(ioc->resolve<IShortcutsRegister>("test")->shortcut("file-save").sequences,
        (std::vector<std::string> { "Ctrl+S" }));

    actions::Actionable client;
    int saved = 0;
    windowDispatcher->reg(&client, "file-save", [&saved]() { ++saved; });
    QJSEngine js;
    api::JsApiEngine apiEngine(&js, window, api::CallerInfo());
    js.globalObject().setProperty("shortcuts", apiEngine.newQObject(new api::ShortcutsApi(&apiEngine)));
    js.evaluate("shortcuts.activate('Ctrl+S')");
    EXPECT_EQ(saved, 1);

    setup.reset();
    brio::modularity::removeContextIoc(window);
}
