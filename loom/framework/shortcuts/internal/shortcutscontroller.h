#pragma once

#include "brio/async/asyncable.h"
#include "brio/modularity/contextable.h"
#include "brio/modularity/inject.h"

#include "framework/actions/iactionsdispatcher.h"
#include "framework/interactive/iinteractive.h"
#include "framework/shortcuts/ishortcutscontroller.h"
#include "framework/shortcuts/ishortcutsregister.h"
#include "framework/ui/iuiactionsregister.h"
#include "framework/ui/iuicontextresolver.h"

namespace loom::shortcuts {
// Whether a shortcut context applies in the window's current UI context: "project-opened" while a
// project is open, "project-focused" while it has the focus, "not-project-focused" otherwise; every
// other context always applies.
bool acceptsShortcutContext(const ui::IUiContextResolver& resolver, const std::string& context);

class ShortcutsController : public IShortcutsController,
                            public brio::modularity::Contextable,
                            public brio::async::Asyncable
{
public:
    explicit ShortcutsController(const brio::modularity::ContextPtr& ctx);

    void init();

    void activate(const std::string& sequence) override;
    bool isRegistered(const std::string& sequence) const override;

    actions::ActionCode resolveAction(const std::string& sequence) const;

private:
    brio::modularity::ContextInject<ui::IUiActionsRegister> m_uiActions { this };
    brio::modularity::ContextInject<IShortcutsRegister> m_register { this };
    brio::modularity::ContextInject<actions::IActionsDispatcher> m_dispatcher { this };
    brio::modularity::ContextInject<ui::IUiContextResolver> m_contextResolver { this };
    brio::modularity::ContextInject<IShortcutContextPriority> m_priority { this };
    brio::modularity::ContextInject<IInteractive> m_interactive { this };
};
} // namespace loom::shortcuts
