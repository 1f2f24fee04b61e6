// A user shortcuts file of 20,000 records read and merged over the default table by a reload, beside
// pugixml loading the same file.

#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <pugixml.hpp>

#include "brio/async/threadqueuepool.h"
#include "brio/logger/logger.h"
#include "brio/modularity/ioc.h"

#include "benchtable.h"
#include "framework/global/io/internal/filesystem.h"
#include "framework/rcommand/internal/commandsstate.h"
#include "framework/shortcuts/internal/shortcutsregister.h"
#include "framework/ui/internal/uiactionsregister.h"

using namespace loom;
using namespace loom::shortcuts;

namespace {
constexpr int RECORDS = 20000;

[[maybe_unused]] const bool compared = mgbench::Compare("shortcuts: reload with a 20,000-record user file",
    "ShortcutsReload20000", "PugixmlLoad20000", 5.0);

class Resolver : public ui::IUiContextResolver
{
public:
    ui::UiContext currentUiContext() const override { return ui::UiCtxAny; }
    brio::async::Notification currentUiContextChanged() const override { return m_changed; }

private:
    brio::async::Notification m_changed;
};

class Actions : public ui::IUiActionsModule
{
public:
    Actions()
    {
        for (int i = 0; i < RECORDS; ++i) {
            m_list.emplace_back("act-" + std::to_string(i), ui::UiCtxAny, "any");
        }
    }
    const ui::UiActionList& actionsList() const override { return m_list; }
    bool actionEnabled(const ui::UiAction&) const override { return true; }
    brio::async::Channel<ui::ActionCodeList> actionEnabledChanged() const override { return m_changed; }
    bool actionChecked(const ui::UiAction&) const override { return false; }
    brio::async::Channel<ui::ActionCodeList> actionCheckedChanged() const override { return m_changed; }

private:
    ui::UiActionList m_list;
    brio::async::Channel<ui::ActionCodeList> m_changed;
};

// The user's file under a private folder, and the paths the register asks for.
class Configuration : public IShortcutsConfiguration
{
public:
    QString currentKeyboardLayout() const override { return "US-QWERTY"; }
    void setCurrentKeyboardLayout(const QString&) override { }
    io::path_t shortcutsUserAppDataPath() const override { return userPath; }
    io::path_t shortcutsAppDataPath() const override { return ":/configs/data/shortcuts.xml"; }
    io::path_t userPath;
};

struct Setup
{
    Setup()
    {
        brio::logger::loggerInstance()->clearDests();
        QByteArray text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Shortcuts>\n";
        for (int i = 0; i < RECORDS; ++i) {
            text += "    <SC>\n        <key>act-" + QByteArray::number(i) + "</key>\n        <seq>Ctrl+Alt+"
                    + QByteArray::number(i % 97) + "</seq>\n    </SC>\n";
        }
        text += "</Shortcuts>\n";
        config->userPath = (dir.path() + "/shortcuts.xml").toStdString();
        QFile file(QString::fromStdString(config->userPath.toStdString()));
        file.open(QIODevice::WriteOnly);
        file.write(text);
        bytes = text;

        brio::modularity::globalIoc()->registerService<io::IFileSystem>("bench", std::make_shared<io::FileSystem>());
        brio::modularity::globalIoc()->registerService<IShortcutsConfiguration>("bench", config);
        ctx->id = 1310;
        auto* ioc = brio::modularity::contextIoc(ctx);
        ioc->registerService<ui::IUiContextResolver>("bench", std::make_shared<Resolver>());
        ioc->registerService<rcommand::ICommandsState>("bench", std::make_shared<rcommand::CommandsState>());
        auto actions = std::make_shared<ui::UiActionsRegister>(ctx);
        actions->reg(std::make_shared<Actions>());
        ioc->registerService<ui::IUiActionsRegister>("bench", actions);
        reg = std::make_unique<ShortcutsRegister>(ctx);
    }

    QTemporaryDir dir;
    std::shared_ptr<Configuration> config = std::make_shared<Configuration>();
    brio::modularity::ContextPtr ctx = std::make_shared<brio::modularity::Context>();
    std::unique_ptr<ShortcutsRegister> reg;
    QByteArray bytes;
};

Setup& setup()
{
    static Setup s;
    return s;
}

void ShortcutsReload20000(benchmark::State& state)
{
    Setup& s = setup();
    for (auto _ : state) {
        s.reg->reload();
        benchmark::DoNotOptimize(s.reg->shortcuts().size());
    }
    if (s.reg->shortcuts().size() < RECORDS) {
        state.SkipWithError("the user's records were not all read");
    }
}
BENCHMARK(ShortcutsReload20000)->Unit(benchmark::kMillisecond);

void PugixmlLoad20000(benchmark::State& state)
{
    Setup& s = setup();
    for (auto _ : state) {
        // The peer reads the file from disk as the register does.
        QFile file(QString::fromStdString(s.config->userPath.toStdString()));
        file.open(QIODevice::ReadOnly);
        const QByteArray data = file.readAll();
        pugi::xml_document doc;
        benchmark::DoNotOptimize(doc.load_buffer(data.constData(), static_cast<size_t>(data.size())));
    }
}
BENCHMARK(PugixmlLoad20000)->Unit(benchmark::kMillisecond);
} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
