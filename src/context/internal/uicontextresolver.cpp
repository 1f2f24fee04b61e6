#include "context/internal/uicontextresolver.h"

#include "context/internal/contextconstants.h"
#include "framework/shortcuts/shortcutstypes.h"

using namespace mg::context;
using loom::ui::UiContext;

UiContextResolver::UiContextResolver(const brio::modularity::ContextPtr& ctx)
    : brio::modularity::Contextable(ctx)
{ }

void UiContextResolver::init()
{
    if (const auto& interactive = m_interactive()) {
        interactive->currentUriChanged().subscribe(this, [this](const loom::Uri&) { m_currentUiContextChanged.send(); });
    }
    if (const auto& global = m_globalContext()) {
        global->currentProjectChanged().subscribe(this, [this]() { m_currentUiContextChanged.send(); });
    }
    if (const auto& navigation = m_navigation()) {
        navigation->navigationChanged().subscribe(this, [this]() { m_currentUiContextChanged.send(); });
    }
}

UiContext UiContextResolver::currentUiContext() const
{
    // A window without its interactive service shows nothing the application knows.
    const auto& interactive = m_interactive();
    if (!interactive) {
        return loom::ui::UiCtxUnknown;
    }

    const loom::Uri uri = interactive->currentUri();
    if (uri == HOME_PAGE_URI) {
        return loom::ui::UiCtxHomeOpened;
    }

    if (uri == PROJECT_PAGE_URI) {
        const auto& global = m_globalContext();
        if (!global || !global->currentProject()) {
            return loom::ui::UiCtxUnknown;
        }
        const auto& navigation = m_navigation();
        const loom::ui::INavigationSection* section = navigation ? navigation->activeSection() : nullptr;
        if (!section) {
            return loom::ui::UiCtxProjectOpened;
        }
        const QString name = section->name();
        if (name == TIMELINE_SECTION) {
            return loom::ui::UiCtxProjectFocused;
        }
        if (name == TRACK_VIEW_SECTION) {
            const auto& tracks = m_trackNavigation();
            if (tracks && !tracks->isFocusOnTrackControls()) {
                return loom::ui::UiCtxProjectFocused;
            }
            return loom::ui::UiCtxProjectOpened;
        }
        return loom::ui::UiCtxProjectOpened;
    }

    const loom::RetVal<bool> isDialog = interactive->isCurrentUriDialog();
    if (!isDialog.val || uri == EXTENSIONS_VIEWER_URI) {
        return loom::ui::UiCtxUnknown;
    }
    return loom::ui::UiCtxDialogOpened;
}

brio::async::Notification UiContextResolver::currentUiContextChanged() const
{
    return m_currentUiContextChanged;
}

bool UiContextResolver::matchWithCurrent(const UiContext& ctx) const
{
    if (ctx == loom::ui::UiCtxAny) {
        return true;
    }
    return match(currentUiContext(), ctx);
}

bool UiContextResolver::isShortcutContextAllowed(const std::string& scContext) const
{
    if (scContext == loom::shortcuts::CTX_PROJECT_OPENED) {
        return matchWithCurrent(loom::ui::UiCtxProjectOpened);
    }
    if (scContext == loom::shortcuts::CTX_PROJECT_FOCUSED) {
        return matchWithCurrent(loom::ui::UiCtxProjectFocused);
    }
    if (scContext == loom::shortcuts::CTX_NOT_PROJECT_FOCUSED) {
        return !matchWithCurrent(loom::ui::UiCtxProjectFocused);
    }
    return true;
}
