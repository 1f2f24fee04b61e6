#pragma once

#include <QString>

#include "brio/modularity/imoduleinterface.h"
#include "framework/accessibility/iaccessible.h"

namespace loom::accessibility {
// The registry of one window context's accessible elements, and what assistive technology hears of
// them. Elements are not owned: each unregisters itself before it goes. Main thread only.
class IAccessibilityController : public brio::modularity::IModuleContextInterface
{
    INTERFACE_ID(IAccessibilityController)

public:
    virtual ~IAccessibilityController() = default;

    // Refused while the element's parent is null or unregistered; registers unregistered children
    // depth first.
    virtual void reg(IAccessible* item) = 0;
    virtual void unreg(IAccessible* item) = 0;
    virtual bool contains(const IAccessible* item) const = 0;

    // Read by the screen reader in place of the focused element's name.
    virtual void announce(const QString& announcement) = 0;
    virtual QString announcement() const = 0;

    virtual const IAccessible* accessibleRoot() const = 0;
    virtual const IAccessible* lastFocused() const = 0;

    virtual bool needVoicePanelInfo() const = 0;
    // Empty without a focused element or without a Panel above it.
    virtual QString currentPanelAccessibleName() const = 0;

    // Assistive technology is on and a navigation section is active.
    virtual bool isVoicingActive() const = 0;

    // True swallows every accessibility update, the controller's own included; false gives Qt its own
    // handling back.
    virtual void setQtEventsIgnored(bool ignored) = 0;
};
} // namespace loom::accessibility
