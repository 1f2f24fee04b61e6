#pragma once

#include <string>

#include "brio/async/asyncable.h"
#include "brio/modularity/contextable.h"
#include "brio/modularity/inject.h"

#include "context/iglobalcontext.h"
#include "framework/interactive/iinteractive.h"
#include "framework/ui/inavigationcontroller.h"
#include "framework/ui/iuicontextresolver.h"
#include "trackedit/itracknavigationcontroller.h"

namespace mg::context {
// Which UI context one window is in: from the page or dialog on top, the current project and the
// keyboard navigation. Resolved anew at every call, for this window only. Main thread.
class UiContextResolver : public loom::ui::IUiContextResolver,
                          public brio::async::Asyncable,
                          public brio::modularity::Contextable
{
public:
    explicit UiContextResolver(const brio::modularity::ContextPtr& ctx);

    // Subscribes to the changes that may change the context; the GUI run mode only.
    void init();

    loom::ui::UiContext currentUiContext() const override;
    brio::async::Notification currentUiContextChanged() const override;

    bool matchWithCurrent(const loom::ui::UiContext& ctx) const;
    bool isShortcutContextAllowed(const std::string& scContext) const;

private:
    brio::modularity::ContextInject<loom::IInteractive> m_interactive { this };
    brio::modularity::ContextInject<IGlobalContext> m_globalContext { this };
    brio::modularity::ContextInject<loom::ui::INavigationController> m_navigation { this };
    brio::modularity::ContextInject<trackedit::ITrackNavigationController> m_trackNavigation { this };
    brio::async::Notification m_currentUiContextChanged;
};
} // namespace mg::context
