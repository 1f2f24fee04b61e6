#include "framework/shortcuts/internal/shortcutscontroller.h"

#include <algorithm>
#include <vector>

#include "brio/logger/log.h"

using namespace loom;
using namespace loom::shortcuts;

namespace {
// Lowest first; contexts outside the list rank above all of them.
int defaultRank(const std::string& context)
{
    static const std::vector<std::string> order { CTX_ANY, CTX_PROJECT_OPENED, CTX_NOT_PROJECT_FOCUSED,
        CTX_PROJECT_FOCUSED };
    const auto it = std::find(order.begin(), order.end(), context);
    return it == order.end() ? static_cast<int>(order.size()) : static_cast<int>(it - order.begin());
}
} // namespace

bool loom::shortcuts::acceptsShortcutContext(const ui::IUiContextResolver& resolver, const std::string& context)
{
    const ui::UiContext current = resolver.currentUiContext();
    if (context == CTX_PROJECT_OPENED) {
        return resolver.match(current, ui::UiCtxProjectOpened);
    }
    if (context == CTX_PROJECT_FOCUSED) {
        return resolver.match(current, ui::UiCtxProjectFocused);
    }
    if (context == CTX_NOT_PROJECT_FOCUSED) {
        return !resolver.match(current, ui::UiCtxProjectFocused);
    }
    return true;
}

ShortcutsController::ShortcutsController(const brio::modularity::ContextPtr& ctx)
    : brio::modularity::Contextable(ctx)
{ }

void ShortcutsController::init()
{
    // The interactive service owns the rule; every stack change (and the colour dialog) is announced.
    const auto& interactive = m_interactive();
    if (!interactive) {
        return;
    }
    interactive->currentUriChanged().onReceive(this, [this](const Uri&) {
        const auto& interactive = m_interactive();
        const auto& reg = m_register();
        if (interactive && reg) {
            reg->setActive(shortcutsAllowed(*interactive));
        }
    });
}

bool ShortcutsController::isRegistered(const std::string& sequence) const
{
    const auto& reg = m_register();
    return reg && reg->isRegistered(sequence);
}

actions::ActionCode ShortcutsController::resolveAction(const std::string& sequence) const
{
    const auto& reg = m_register();
    const ShortcutList shortcutsForSequence = reg ? reg->shortcutsForSequence(sequence) : ShortcutList();
    IF_ASSERT_FAILED(!shortcutsForSequence.empty())
    {
        return actions::ActionCode();
    }

    const auto& resolver = m_contextResolver();
    const auto& uiActions = m_uiActions();
    std::vector<const Shortcut*> allowed;
    for (const Shortcut& sc : shortcutsForSequence) {
        if (resolver && !acceptsShortcutContext(*resolver, sc.context)) {
            continue;
        }
        if (!uiActions || !uiActions->actionState(sc.action).enabled) {
            continue;
        }
        allowed.push_back(&sc);
    }

    const auto& priority = m_priority();
    if (!priority) {
        LOGW() << "Not found implementation of IShortcutContextPriority, will be used default priority";
    }
    if (allowed.empty()) {
        return actions::ActionCode();
    }
    if (allowed.size() == 1) {
        return allowed.front()->action;
    }
    std::stable_sort(allowed.begin(), allowed.end(), [&priority](const Shortcut* a, const Shortcut* b) {
        if (priority) {
            return priority->ranksBelow(a->context, b->context);
        }
        return defaultRank(a->context) < defaultRank(b->context);
    });
    return allowed.back()->action;
}

void ShortcutsController::activate(const std::string& sequence)
{
    LOGD() << sequence;
    const actions::ActionCode code = resolveAction(sequence);
    if (code.empty()) {
        return;
    }
    if (const auto& dispatcher = m_dispatcher()) {
        dispatcher->dispatch(code);
    }
}
