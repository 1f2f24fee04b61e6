#pragma once

#include "brio/async/channel.h"
#include "brio/modularity/imoduleinterface.h"

#include "framework/ui/uiaction.h"

namespace loom::ui {
// One per window: which UI context is current (page and keyboard focus), implemented by the
// application's context module.
class IUiContextResolver : public brio::modularity::IModuleContextInterface
{
    INTERFACE_ID(IUiContextResolver)

public:
    virtual ~IUiContextResolver() = default;

    virtual UiContext currentUiContext() const = 0;
    virtual brio::async::Notification currentUiContextChanged() const = 0;

    // "UiCtxAny" matches everything; a project-opened action also matches a focused project.
    virtual bool match(const UiContext& currentCtx, const UiContext& actCtx) const
    {
        if (actCtx == UiCtxAny) {
            return true;
        }
        if (currentCtx == UiCtxProjectFocused && actCtx == UiCtxProjectOpened) {
            return true;
        }
        return currentCtx == actCtx;
    }
};
} // namespace loom::ui
