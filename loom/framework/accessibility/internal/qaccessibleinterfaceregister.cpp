#include "framework/accessibility/internal/qaccessibleinterfaceregister.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QQuickItem>
#include <QWindow>

#include "brio/logger/log.h"
#include "brio/modularity/ioc.h"

#include "framework/accessibility/internal/accessibleapprootobject.h"
#include "framework/accessibility/internal/accessibleiteminterface.h"

using namespace loom::accessibility;

void QAccessibleInterfaceRegister::registerInterfaceGetter(const QString& className, const InterfaceGetter& getter)
{
    IF_ASSERT_FAILED(!m_interfaceHash.contains(className)) {
        LOGW() << "class name " << className.toStdString() << " already register. Will be rewrite";
    }
    m_interfaceHash.insert(className, getter);
}

InterfaceGetter QAccessibleInterfaceRegister::interfaceGetter(const QString& className) const
{
    return m_interfaceHash.value(className);
}

QAccessibleInterface* loom::accessibility::accessibleInterfaceFactory(const QString& className, QObject* object)
{
    if (const auto reg = brio::modularity::globalIoc()->resolve<IQAccessibleInterfaceRegister>("accessibility")) {
        if (const InterfaceGetter getter = reg->interfaceGetter(className)) {
            return getter(object);
        }
    }
    if (auto* item = dynamic_cast<QQuickItem*>(object)) {
        return new AccessibleFallback(item);
    }
    return nullptr;
}

QAccessibleInterface* loom::accessibility::windowInterfaceGetter(QObject* object)
{
    if (!object || !object->isWindowType()) {
        return nullptr;
    }
    return new AccessibleWindowInterface(object);
}

QAccessibleInterface* loom::accessibility::appRootInterfaceGetter(QObject* object)
{
    auto* root = qobject_cast<AccessibleAppRootObject*>(object);
    return root ? new AccessibleAppRootInterface(root) : nullptr;
}

// ---- application root ----

AccessibleAppRootInterface::AccessibleAppRootInterface(AccessibleAppRootObject* root)
    : m_root(root)
{ }

bool AccessibleAppRootInterface::isValid() const
{
    return m_root != nullptr;
}

QObject* AccessibleAppRootInterface::object() const
{
    return m_root;
}

QWindow* AccessibleAppRootInterface::window() const
{
    return nullptr;
}

QAccessibleInterface* AccessibleAppRootInterface::focusChild() const
{
    if (!m_root) {
        return nullptr;
    }
    // A dialog that is not registered belongs to the registered window it was opened over.
    int found = -1;
    for (QWindow* window = QGuiApplication::focusWindow(); window && found < 0; window = window->transientParent()) {
        for (int i = 0; i < m_root->windowCount(); ++i) {
            if (m_root->windowAt(i) == window) {
                found = i;
                break;
            }
        }
    }
    if (found < 0) {
        return nullptr;
    }
    QAccessibleInterface* windowIface = child(found);
    if (!windowIface) {
        return nullptr;
    }
    QAccessibleInterface* focused = windowIface->focusChild();
    return focused ? focused : windowIface;
}

QAccessibleInterface* AccessibleAppRootInterface::childAt(int, int) const
{
    return nullptr;
}

QAccessibleInterface* AccessibleAppRootInterface::parent() const
{
    return nullptr;
}

QAccessibleInterface* AccessibleAppRootInterface::child(int index) const
{
    if (!m_root || index < 0 || index >= m_root->windowCount()) {
        return nullptr;
    }
    return m_root->childInterface(index);
}

int AccessibleAppRootInterface::childCount() const
{
    return m_root ? m_root->windowCount() : 0;
}

int AccessibleAppRootInterface::indexOfChild(const QAccessibleInterface* child) const
{
    if (!m_root || !child) {
        return -1;
    }
    QWindow* window = child->window();
    for (int i = 0; i < m_root->windowCount(); ++i) {
        if (m_root->windowAt(i) == window) {
            return i;
        }
    }
    return -1;
}

QString AccessibleAppRootInterface::text(QAccessible::Text t) const
{
    return t == QAccessible::Name ? QCoreApplication::applicationName() : QString();
}

void AccessibleAppRootInterface::setText(QAccessible::Text, const QString&)
{ }

QRect AccessibleAppRootInterface::rect() const
{
    return QRect();
}

QAccessible::Role AccessibleAppRootInterface::role() const
{
    return QAccessible::Application;
}

QAccessible::State AccessibleAppRootInterface::state() const
{
    QAccessible::State state;
    state.active = true;
    return state;
}

void* AccessibleAppRootInterface::interface_cast(QAccessible::InterfaceType)
{
    return nullptr;
}

// ---- fallback for items without an element ----

AccessibleFallback::AccessibleFallback(QObject* object)
    : m_object(object)
{ }

bool AccessibleFallback::isValid() const
{
    return false;
}

QObject* AccessibleFallback::object() const
{
    return m_object;
}

QWindow* AccessibleFallback::window() const
{
    return nullptr;
}

QList<QPair<QAccessibleInterface*, QAccessible::Relation>> AccessibleFallback::relations(QAccessible::Relation) const
{
    return {};
}

QAccessibleInterface* AccessibleFallback::childAt(int, int) const
{
    return nullptr;
}

QAccessibleInterface* AccessibleFallback::parent() const
{
    return nullptr;
}

QAccessibleInterface* AccessibleFallback::child(int) const
{
    return nullptr;
}

int AccessibleFallback::childCount() const
{
    return 0;
}

int AccessibleFallback::indexOfChild(const QAccessibleInterface*) const
{
    return -1;
}

QString AccessibleFallback::text(QAccessible::Text) const
{
    return QString();
}

void AccessibleFallback::setText(QAccessible::Text, const QString&)
{ }

QRect AccessibleFallback::rect() const
{
    return QRect();
}

QAccessible::Role AccessibleFallback::role() const
{
    return QAccessible::NoRole;
}

QAccessible::State AccessibleFallback::state() const
{
    return QAccessible::State();
}

void* AccessibleFallback::interface_cast(QAccessible::InterfaceType)
{
    return nullptr;
}
