#pragma once

#include "brio/modularity/inject.h"

#include "framework/accessibility/iaccessibilitycontroller.h"
#include "framework/global/api/apiobject.h"

namespace loom::accessibility::api {
// "LoomInternal.Accessibility": what a screen reader would read for the script engine's window.
class AccessibilityApi : public loom::api::ApiObject
{
    Q_OBJECT

public:
    explicit AccessibilityApi(loom::api::IApiEngine* e);

    // Empty before anything was focused.
    Q_INVOKABLE QString currentName() const;

private:
    brio::modularity::ContextInject<IAccessibilityController> m_controller;
};
} // namespace loom::accessibility::api
