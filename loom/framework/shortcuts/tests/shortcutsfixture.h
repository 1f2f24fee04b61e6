#pragma once

#include <set>

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include "brio/async/threadqueuepool.h"
#include "brio/modularity/ioc.h"

#include "framework/actions/actionable.h"
#include "framework/actions/internal/actionsdispatcher.h"
#include "framework/global/internal/globalconfiguration.h"
#include "framework/global/io/internal/filesystem.h"
#include "framework/global/tests/apptestutils.h"
#include "framework/rcommand/internal/commandsregister.h"
#include "framework/rcommand/internal/commandsstate.h"
#include "framework/shortcuts/internal/shortcutsconfiguration.h"
#include "framework/shortcuts/internal/shortcutscontroller.h"
#include "framework/shortcuts/internal/shortcutsregister.h"
#include "framework/ui/internal/uiactionsregister.h"

namespace loom::shortcuts::test {
// The application's resolver is not part of the framework: this one holds the current context as told.
class ContextResolver : public ui::IUiContextResolver
{
public:
    ui::UiContext currentUiContext() const override { return current; }
    brio::async::Notification currentUiContextChanged() const override { return changed; }
    void set(ui::UiContext ctx)
    {
        current = ctx;
        changed.send();
        // The UI actions register updates the states on its next turn.
        brio::async::threadQueuePool().drainCurrent();
    }
    ui::UiContext current = ui::UiCtxHomeOpened;
    brio::async::Notification changed;
};

// A module of UI actions: each action in the shortcut context given, enabled unless listed as disabled.
class ActionsModule : public ui::IUiActionsModule
{
public:
    const ui::UiActionList& actionsList() const override { return list; }
    bool actionEnabled(const ui::UiAction& a) const override { return disabled.count(a.code) == 0; }
    brio::async::Channel<ui::ActionCodeList> actionEnabledChanged() const override { return enabledChanged; }
    bool actionChecked(const ui::UiAction&) const override { return false; }
    brio::async::Channel<ui::ActionCodeList> actionCheckedChanged() const override { return checkedChanged; }

    void add(const std::string& code, const std::string& scCtx) { list.emplace_back(code, ui::UiCtxAny, scCtx); }
    void setEnabled(const std::string& code, bool enabled)
    {
        if (enabled) {
            disabled.erase(code);
        } else {
            disabled.insert(code);
        }
        enabledChanged.send({ code });
    }

    ui::UiActionList list;
    std::set<std::string> disabled;
    brio::async::Channel<ui::ActionCodeList> enabledChanged;
    brio::async::Channel<ui::ActionCodeList> checkedChanged;
};

// One window context with the real UI actions register, actions dispatcher and file system, the real
// shortcuts configuration over the test process's own user data folder, and a register and controller.
class ShortcutsFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        apptest::ensureApp();
        auto* global = brio::modularity::globalIoc();
        global->registerService<io::IFileSystem>("test", std::make_shared<io::FileSystem>());
        global->registerService<IGlobalConfiguration>("test", std::make_shared<GlobalConfiguration>());
        global->registerService<rcommand::ICommandsRegister>("test", std::make_shared<rcommand::CommandsRegister>());
        configuration = std::make_shared<ShortcutsConfiguration>();
        configuration->init();
        global->registerService<IShortcutsConfiguration>("test", configuration);

        ctx = std::make_shared<brio::modularity::Context>();
        ctx->id = 1301;
        auto* ioc = brio::modularity::contextIoc(ctx);
        resolver = std::make_shared<ContextResolver>();
        ioc->registerService<ui::IUiContextResolver>("test", resolver);
        ioc->registerService<rcommand::ICommandsState>("test", std::make_shared<rcommand::CommandsState>());
        uiActions = std::make_shared<ui::UiActionsRegister>(ctx);
        ioc->registerService<ui::IUiActionsRegister>("test", uiActions);
        dispatcher = std::make_shared<actions::ActionsDispatcher>(ctx);
        ioc->registerService<actions::IActionsDispatcher>("test", dispatcher);
        reg = std::make_shared<ShortcutsRegister>(ctx);
        ioc->registerService<IShortcutsRegister>("test", reg);
        controller = std::make_shared<ShortcutsController>(ctx);
        ioc->registerService<IShortcutsController>("test", controller);

        userPath = QString::fromStdString(configuration->shortcutsUserAppDataPath().toStdString());
        QDir().mkpath(QFileInfo(userPath).absolutePath());
        QFile::remove(userPath);
        module = std::make_shared<ActionsModule>();
    }

    void TearDown() override
    {
        controller.reset();
        reg.reset();
        uiActions.reset();
        dispatcher.reset();
        brio::modularity::removeContextIoc(ctx);
        brio::modularity::globalIoc()->reset();
        QFile::remove(userPath);
    }

    // Registers the module's actions with the UI actions register.
    void registerActions()
    {
        uiActions->reg(module);
        uiActions->init();
    }

    // Every action code of the default table, in the context "any".
    void addDefaultTableActions()
    {
        QFile file(":/configs/data/shortcuts.xml");
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(file.readAll());
        static const QRegularExpression key("<key>([^<]*)</key>");
        for (auto it = key.globalMatch(text); it.hasNext();) {
            module->add(it.next().captured(1).toStdString(), CTX_ANY);
        }
    }

    static void writeText(const QString& path, const QByteArray& text)
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(text);
    }

    static QByteArray readText(const QString& path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    brio::modularity::ContextPtr ctx;
    std::shared_ptr<ShortcutsConfiguration> configuration;
    std::shared_ptr<ContextResolver> resolver;
    std::shared_ptr<ui::UiActionsRegister> uiActions;
    std::shared_ptr<actions::ActionsDispatcher> dispatcher;
    std::shared_ptr<ShortcutsRegister> reg;
    std::shared_ptr<ShortcutsController> controller;
    std::shared_ptr<ActionsModule> module;
    QString userPath;
};
} // namespace loom::shortcuts::test
