#pragma once

#include "brio/modularity/imoduleinterface.h"

class QObject;
class QWindow;
class QAccessibleInterface;

namespace loom::accessibility {
class AccessibleObject;

// The application's accessible root, Qt's accessibility root: it keeps, in registration order, the
// top-level windows and the accessible object each window's controller registered for them (neither
// owned). Main thread only.
class IAccessibleAppRootObject : public brio::modularity::IModuleGlobalInterface
{
    INTERFACE_ID(IAccessibleAppRootObject)

public:
    virtual ~IAccessibleAppRootObject() = default;

    // Only the first call does anything.
    virtual void installAsRoot() = 0;
    virtual QObject* qObject() = 0;

    // Null arguments and windows already present change nothing.
    virtual void registerWindow(QWindow* window, AccessibleObject* object) = 0;
    // Also drops the window's interface from Qt's cache.
    virtual void unregisterWindow(QWindow* window) = 0;

    virtual int windowCount() const = 0;
    // Null outside 0 to windowCount() - 1.
    virtual QWindow* windowAt(int index) const = 0;
    virtual AccessibleObject* accessibleObjectForWindow(const QWindow* window) const = 0;
    virtual QAccessibleInterface* childInterface(int index) const = 0;

    // False when no activation observer is present.
    virtual bool isAccessibilityActive() const = 0;
};
} // namespace loom::accessibility
