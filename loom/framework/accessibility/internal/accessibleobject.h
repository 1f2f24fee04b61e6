#pragma once

#include <memory>

#include <QObject>

class QAccessibleInterface;

namespace loom::accessibility {
class IAccessible;
class AccessibilityController;

// The QObject through which Qt sees one registered element; Qt keys its interface cache by it. Made,
// owned and deleted by the element's controller, from registration to unregistration.
class AccessibleObject : public QObject
{
    Q_OBJECT

public:
    explicit AccessibleObject(IAccessible* item);

    IAccessible* item() const { return m_item; }
    const std::weak_ptr<AccessibilityController>& controller() const { return m_controller; }
    void setController(std::weak_ptr<AccessibilityController> controller);

    // The interface getter for this class name: a new item interface, or null for another object.
    static QAccessibleInterface* accessibleInterface(QObject* object);

private:
    IAccessible* m_item = nullptr;
    std::weak_ptr<AccessibilityController> m_controller;
};
} // namespace loom::accessibility
