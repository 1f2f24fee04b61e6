#include "framework/accessibility/internal/accessibleapprootobject.h"

#include <QWindow>

#include "brio/logger/log.h"

using namespace loom::accessibility;

namespace {
// One per process while a root object lives; read and written on the main thread only.
AccessibilityActivationObserver* s_observer = nullptr;

void dropObserver()
{
    if (s_observer) {
        QAccessible::removeActivationObserver(s_observer);
        delete s_observer;
        s_observer = nullptr;
    }
}

// Made right after Qt's list of observers, so destroyed before it at exit: a root object that outlives
// the statics (a process-wide container torn down at exit) then finds nothing left to remove.
struct ObserverExitGuard
{
    ~ObserverExitGuard() { dropObserver(); }
};
} // namespace

AccessibleAppRootObject::AccessibleAppRootObject()
{
    if (!s_observer) {
        s_observer = new AccessibilityActivationObserver(QAccessible::isActive());
        QAccessible::installActivationObserver(s_observer);
        static ObserverExitGuard guard;
    }
}

AccessibleAppRootObject::~AccessibleAppRootObject()
{
    dropObserver();
}

void AccessibleAppRootObject::installAsRoot()
{
    if (m_installed) {
        return;
    }
    m_installed = true;
    QAccessible::installRootObjectHandler(nullptr);
    QAccessible::setRootObject(this);
}

QObject* AccessibleAppRootObject::qObject()
{
    return this;
}

void AccessibleAppRootObject::registerWindow(QWindow* window, AccessibleObject* object)
{
    if (!window || !object) {
        return;
    }
    std::erase_if(m_windows, [](const auto& pair) { return pair.first.isNull(); });
    for (const auto& pair : m_windows) {
        if (pair.first == window) {
            LOGW() << "Window already registered";
            return;
        }
    }
    m_windows.emplace_back(window, object);
}

void AccessibleAppRootObject::unregisterWindow(QWindow* window)
{
    for (auto it = m_windows.begin(); it != m_windows.end(); ++it) {
        if (it->first != window || !window) {
            continue;
        }
        if (QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(window)) {
            QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(iface));
        }
        m_windows.erase(it);
        return;
    }
}

int AccessibleAppRootObject::windowCount() const
{
    int count = 0;
    for (const auto& pair : m_windows) {
        count += pair.first ? 1 : 0;
    }
    return count;
}

QWindow* AccessibleAppRootObject::windowAt(int index) const
{
    if (index < 0) {
        return nullptr;
    }
    for (const auto& pair : m_windows) {
        if (pair.first && index-- == 0) {
            return pair.first;
        }
    }
    return nullptr;
}

AccessibleObject* AccessibleAppRootObject::accessibleObjectForWindow(const QWindow* window) const
{
    if (!window) {
        return nullptr;
    }
    for (const auto& pair : m_windows) {
        if (pair.first == window) {
            return pair.second;
        }
    }
    return nullptr;
}

QAccessibleInterface* AccessibleAppRootObject::childInterface(int index) const
{
    QWindow* window = windowAt(index);
    return window ? QAccessible::queryAccessibleInterface(window) : nullptr;
}

bool AccessibleAppRootObject::isAccessibilityActive() const
{
    return s_observer && s_observer->isActive();
}
