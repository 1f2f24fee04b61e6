#include "shortcutsfixture.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>

#include "framework/global/multiprocessprovider.h"

using namespace loom;
using namespace loom::shortcuts;
using namespace loom::shortcuts::test;

namespace {
// A second running instance over the same user data folder: it binds "shared-a" to F6 through its own
// register and exits. Argument: the folder where the instances find each other.
int saveInstanceMain(const QStringList& args)
{
    apptest::ensureApp();
    auto provider = std::make_shared<mi::MultiProcessProvider>(args.value(0));
    if (!provider->start()) {
        return 2;
    }
    auto* global = brio::modularity::globalIoc();
    global->registerService<mi::IMultiWindowsProvider>("instance", provider);
    global->registerService<io::IFileSystem>("instance", std::make_shared<io::FileSystem>());
    global->registerService<IGlobalConfiguration>("instance", std::make_shared<GlobalConfiguration>());
    auto configuration = std::make_shared<ShortcutsConfiguration>();
    configuration->init();
    global->registerService<IShortcutsConfiguration>("instance", configuration);

    auto ctx = std::make_shared<brio::modularity::Context>();
    ctx->id = 1;
    auto* ioc = brio::modularity::contextIoc(ctx);
    ioc->registerService<ui::IUiContextResolver>("instance", std::make_shared<ContextResolver>());
    ioc->registerService<rcommand::ICommandsState>("instance", std::make_shared<rcommand::CommandsState>());
    auto uiActions = std::make_shared<ui::UiActionsRegister>(ctx);
    auto module = std::make_shared<ActionsModule>();
    module->add("shared-a", CTX_ANY);
    uiActions->reg(module);
    uiActions->init();
    ioc->registerService<ui::IUiActionsRegister>("instance", uiActions);
    ShortcutsRegister reg(ctx);
    reg.init();

    Shortcut sc;
    sc.action = "shared-a";
    sc.sequences = { "F6" };
    const Ret ret = reg.setShortcuts({ sc });
    brio::modularity::removeContextIoc(ctx);
    global->reset();
    return ret.success() ? 0 : 3;
}

const apptest::ChildRole s_saveInstance("shortcuts-save-instance", saveInstanceMain);
} // namespace

TEST_F(ShortcutsFixture, ASaveInAnotherInstanceReloadsThisOne)
{
    const QString instancesDir = apptest::makeTempDir("shortcut-instances");
    auto provider = std::make_shared<mi::MultiProcessProvider>(instancesDir);
    ASSERT_TRUE(provider->start());
    brio::modularity::globalIoc()->registerService<mi::IMultiWindowsProvider>("test", provider);
    module->add("shared-a", CTX_ANY);
    registerActions();
    reg->init();
    ASSERT_TRUE(reg->shortcut("shared-a").sequences.empty());
    brio::async::Asyncable receiver;
    int changes = 0;
    reg->shortcutsChanged().onReceive(&receiver, [&changes]() { ++changes; });

    const apptest::ChildResult child = apptest::runChild("shortcuts-save-instance", { instancesDir }, QDir::homePath());
    ASSERT_EQ(child.exitCode, 0) << child.output.toStdString();

    QElapsedTimer timer;
    timer.start();
    while (changes == 0 && timer.elapsed() < 10000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(reg->shortcut("shared-a").sequences, std::vector<std::string> { "F6" });
}
