#pragma once

#include <utility>
#include <vector>

#include <QAccessible>
#include <QObject>
#include <QPointer>

#include "framework/accessibility/iaccessibleapprootobject.h"

// The meta-object cast answers for the interface's name too.
Q_DECLARE_INTERFACE(loom::accessibility::IAccessibleAppRootObject, "IAccessibleAppRootObject")

namespace loom::accessibility {
// Learns from Qt whether any assistive technology is active.
class AccessibilityActivationObserver : public QAccessible::ActivationObserver
{
public:
    explicit AccessibilityActivationObserver(bool active)
        : m_active(active)
    { }

    void accessibilityActiveChanged(bool active) override { m_active = active; }
    bool isActive() const { return m_active; }

private:
    bool m_active = false;
};

// The application's accessible root. It owns the process's one activation observer, installed with
// Qt while the root lives. Main thread only.
class AccessibleAppRootObject : public QObject, public IAccessibleAppRootObject
{
    Q_OBJECT
    Q_INTERFACES(loom::accessibility::IAccessibleAppRootObject)

public:
    AccessibleAppRootObject();
    ~AccessibleAppRootObject() override;

    void installAsRoot() override;
    QObject* qObject() override;

    void registerWindow(QWindow* window, AccessibleObject* object) override;
    void unregisterWindow(QWindow* window) override;

    int windowCount() const override;
    QWindow* windowAt(int index) const override;
    AccessibleObject* accessibleObjectForWindow(const QWindow* window) const override;
    QAccessibleInterface* childInterface(int index) const override;

    bool isAccessibilityActive() const override;

private:
    // Watched, so that a window that goes without unregistering leaves no dangling pair.
    std::vector<std::pair<QPointer<QWindow>, AccessibleObject*>> m_windows;
    bool m_installed = false;
};
} // namespace loom::accessibility
