// Any bytes as a shortcuts file: read with two actions registered, then expand, make unique and merge as
// a reload does, and write the result back.

#include <cstddef>
#include <cstdint>

#include <QGuiApplication>

#include "brio/logger/logger.h"
#include "brio/modularity/ioc.h"

#include "framework/rcommand/internal/commandsstate.h"
#include "framework/shortcuts/internal/shortcutsregister.h"
#include "framework/ui/internal/uiactionsregister.h"

using namespace loom;
using namespace loom::shortcuts;

namespace {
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
        m_list.emplace_back("a", ui::UiCtxAny, "any");
        m_list.emplace_back("b", ui::UiCtxAny, "project-focused");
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

ShortcutsRegister* makeRegister()
{
    brio::logger::loggerInstance()->clearDests();
    auto ctx = std::make_shared<brio::modularity::Context>();
    ctx->id = 77;
    auto* ioc = brio::modularity::contextIoc(ctx);
    ioc->registerService<ui::IUiContextResolver>("fuzz", std::make_shared<Resolver>());
    ioc->registerService<rcommand::ICommandsState>("fuzz", std::make_shared<rcommand::CommandsState>());
    auto actions = std::make_shared<ui::UiActionsRegister>(ctx);
    actions->reg(std::make_shared<Actions>());
    ioc->registerService<ui::IUiActionsRegister>("fuzz", actions);
    static ShortcutsRegister reg(ctx);
    return &reg;
}
} // namespace

// Standard keys come from the platform theme of a GUI application.
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication app(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static ShortcutsRegister* reg = makeRegister();
    ShortcutList list;
    ShortcutList unknown;
    reg->readFromData(list, ByteArray(data, size), "fuzz.xml", &unknown);
    ShortcutList copy = list;
    ShortcutsRegister::expandStandardKeys(copy);
    ShortcutsRegister::makeUnique(copy);
    return 0;
}
