#include "framework/accessibility/api/accessibilityapi.h"

using namespace loom::accessibility::api;

AccessibilityApi::AccessibilityApi(loom::api::IApiEngine* e)
    : ApiObject(e)
    , m_controller(static_cast<const brio::modularity::Contextable*>(this))
{ }

QString AccessibilityApi::currentName() const
{
    const auto& controller = m_controller.get();
    const IAccessible* focused = controller ? controller->lastFocused() : nullptr;
    return focused ? focused->accessibleName() : QString();
}
