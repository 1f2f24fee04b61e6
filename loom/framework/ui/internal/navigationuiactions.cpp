#include "framework/ui/internal/navigationuiactions.h"

#include "framework/ui/internal/navigationcommands.h"

using namespace loom;
using namespace loom::ui;
using rcommand::Command;
using rcommand::CommandInfo;

namespace loom::ui::navcommands {
const Command ESCAPE(std::string("command://navigation/escape"));
const Command NEXT_SECTION(std::string("command://navigation/next-section"));
const Command PREV_SECTION(std::string("command://navigation/prev-section"));
const Command NEXT_PANEL(std::string("command://navigation/next-panel"));
const Command PREV_PANEL(std::string("command://navigation/prev-panel"));
const Command NEXT_TAB(std::string("command://navigation/next-tab"));
const Command PREV_TAB(std::string("command://navigation/prev-tab"));
const Command RIGHT(std::string("command://navigation/right"));
const Command LEFT(std::string("command://navigation/left"));
const Command UP(std::string("command://navigation/up"));
const Command DOWN(std::string("command://navigation/down"));
const Command FIRST_CONTROL(std::string("command://navigation/first-control"));
const Command LAST_CONTROL(std::string("command://navigation/last-control"));
const Command NEXTROW_CONTROL(std::string("command://navigation/nextrow-control"));
const Command PREVROW_CONTROL(std::string("command://navigation/prevrow-control"));
const Command TRIGGER_CONTROL(std::string("command://navigation/trigger-control"));
} // namespace loom::ui::navcommands

namespace {
CommandInfo info(const Command& uri, const char* title, const char* description)
{
    return CommandInfo(uri, TranslatableString("navigation", title), TranslatableString("navigation", description));
}

// Built on first use rather than at static initialisation, so that the URIs above exist by then.
const rcommand::CommandInfoList& commandInfos()
{
    using namespace navcommands;
    static const rcommand::CommandInfoList list = {
        info(ESCAPE, "Escape", "Navigate escape"),
        info(NEXT_SECTION, "Next section", "Navigate next section"),
        info(PREV_SECTION, "Previous section", "Navigate previous section"),
        info(NEXT_PANEL, "Next panel", "Navigate next panel"),
        info(PREV_PANEL, "Previous panel", "Navigate previous panel"),
        info(NEXT_TAB, "Next tab", "Navigate next tab"),
        info(PREV_TAB, "Previous tab", "Navigate previous tab"),
        info(RIGHT, "Right", "Navigate right"),
        info(LEFT, "Left", "Navigate left"),
        info(UP, "Up", "Navigate up"),
        info(DOWN, "Down", "Navigate down"),
        info(FIRST_CONTROL, "First control", "Navigate first control"),
        info(LAST_CONTROL, "Last control", "Navigate last control"),
        info(NEXTROW_CONTROL, "Next row control", "Navigate next row control"),
        info(PREVROW_CONTROL, "Previous row control", "Navigate previous row control"),
        info(TRIGGER_CONTROL, "Trigger control", "Navigate trigger control"),
    };
    return list;
}

template<typename... T>
brio::async::Channel<T...> silentChannel()
{
    static const brio::async::Channel<T...> never;
    return never;
}
} // namespace

std::string NavigationCommandsRegister::moduleName() const
{
    return "navigation";
}

const rcommand::CommandList& NavigationCommandsRegister::commands() const
{
    static const rcommand::CommandList list = []() {
        rcommand::CommandList l;
        for (const CommandInfo& i : commandInfos()) {
            l.push_back(i.uri);
        }
        return l;
    }();
    return list;
}

const rcommand::CommandInfoList& NavigationCommandsRegister::commandsInfo() const
{
    return commandInfos();
}

NavigationCommandsState::NavigationCommandsState(const brio::modularity::ContextPtr& ctx)
    : Contextable(ctx)
{ }

std::string NavigationCommandsState::moduleName() const
{
    return "navigation";
}

void NavigationCommandsState::init()
{ }

void NavigationCommandsState::deinit()
{ }

rcommand::CommandState NavigationCommandsState::commandState(const Command&) const
{
    return rcommand::CommandState { true, false };
}

brio::async::Channel<Uri, rcommand::CommandState> NavigationCommandsState::commandStateChanged() const
{
    return silentChannel<Uri, rcommand::CommandState>();
}

const UiActionList& NavigationUiActions::actionsList() const
{
    static const UiActionList list = {
        UiAction("nav-dev-show-controls", UiCtxAny, "any"),
        UiAction("nav-next-section", UiCtxAny, "any"),
        UiAction("nav-prev-section", UiCtxAny, "any"),
        UiAction("nav-next-panel", UiCtxAny, "any"),
        UiAction("nav-prev-panel", UiCtxAny, "any"),
        UiAction("nav-next-tab", UiCtxAny, "any"),
        UiAction("nav-prev-tab", UiCtxAny, "any"),
        UiAction("nav-right", UiCtxAny, "not-project-focused"),
        UiAction("nav-left", UiCtxAny, "not-project-focused"),
        UiAction("nav-up", UiCtxAny, "not-project-focused"),
        UiAction("nav-down", UiCtxAny, "not-project-focused"),
        UiAction("nav-escape", UiCtxAny, "disabled"),
        UiAction("nav-trigger-control", UiCtxAny, "not-project-focused"),
        UiAction("nav-first-control", UiCtxAny, "not-project-focused"),
        UiAction("nav-last-control", UiCtxAny, "not-project-focused"),
        UiAction("nav-nextrow-control", UiCtxAny, "not-project-focused"),
        UiAction("nav-prevrow-control", UiCtxAny, "not-project-focused"),
    };
    return list;
}

bool NavigationUiActions::actionEnabled(const UiAction&) const
{
    return true;
}

brio::async::Channel<ActionCodeList> NavigationUiActions::actionEnabledChanged() const
{
    return silentChannel<ActionCodeList>();
}

bool NavigationUiActions::actionChecked(const UiAction&) const
{
    return false;
}

brio::async::Channel<ActionCodeList> NavigationUiActions::actionCheckedChanged() const
{
    return silentChannel<ActionCodeList>();
}
