#include "framework/accessibility/internal/accessibleobject.h"

#include "brio/logger/log.h"

#include "framework/accessibility/internal/accessibleiteminterface.h"

using namespace loom::accessibility;

AccessibleObject::AccessibleObject(IAccessible* item)
    : m_item(item)
{
    setObjectName("AccessibleObject");
}

void AccessibleObject::setController(std::weak_ptr<AccessibilityController> controller)
{
    m_controller = std::move(controller);
}

QAccessibleInterface* AccessibleObject::accessibleInterface(QObject* object)
{
    AccessibleObject* accessibleObject = qobject_cast<AccessibleObject*>(object);
    IF_ASSERT_FAILED(accessibleObject) {
        return nullptr;
    }
    return new AccessibleItemInterface(accessibleObject);
}
