#include "framework/accessibility/accessibilitymodule.h"

#include <QAccessible>

#include "brio/modularity/ioc.h"

#include "framework/accessibility/api/accessibilityapi.h"
#include "framework/accessibility/internal/accessibilitycontroller.h"
#include "framework/accessibility/internal/accessibleapprootobject.h"
#include "framework/accessibility/internal/accessibleobject.h"
#include "framework/accessibility/internal/qaccessibleinterfaceregister.h"
#include "framework/global/api/iapiregister.h"

using namespace loom;
using namespace loom::accessibility;

namespace {
constexpr const char* MODULE_NAME = "accessibility";
}

std::string AccessibilityModule::moduleName() const
{
    return MODULE_NAME;
}

void AccessibilityModule::registerServices()
{
    brio::modularity::globalIoc()->registerService<IQAccessibleInterfaceRegister>(
        MODULE_NAME, std::make_shared<QAccessibleInterfaceRegister>());
    brio::modularity::globalIoc()->registerService<IAccessibleAppRootObject>(
        MODULE_NAME, std::make_shared<AccessibleAppRootObject>());
}

void AccessibilityModule::resolveServices()
{
    const auto reg = brio::modularity::globalIoc()->resolve<IQAccessibleInterfaceRegister>(MODULE_NAME);
    if (!reg) {
        return;
    }
    reg->registerInterfaceGetter("QQuickWindow", windowInterfaceGetter);
    reg->registerInterfaceGetter("loom::accessibility::AccessibleObject", AccessibleObject::accessibleInterface);
    reg->registerInterfaceGetter("loom::accessibility::AccessibleAppRootObject", appRootInterfaceGetter);
}

void AccessibilityModule::registerScriptApi()
{
    const auto apiRegister = brio::modularity::globalIoc()->resolve<loom::api::IApiRegister>(MODULE_NAME);
    if (!apiRegister) {
        return;
    }
    apiRegister->regApiCreator(MODULE_NAME, "LoomInternal.Accessibility", new loom::api::ApiCreator<accessibility::api::AccessibilityApi>());
}

void AccessibilityModule::onInit(const IApplication::RunMode&)
{
    QAccessible::installFactory(accessibleInterfaceFactory);
    if (const auto root = brio::modularity::globalIoc()->resolve<IAccessibleAppRootObject>(MODULE_NAME)) {
        root->installAsRoot();
    }
}

modularity::IContextSetup* AccessibilityModule::createContextSetup(const modularity::ContextPtr& ctx)
{
    return new AccessibilityContext(ctx);
}

void AccessibilityContext::registerServices()
{
    m_controller = std::make_shared<AccessibilityController>(iocContext());
    brio::modularity::contextIoc(iocContext())->registerService<IAccessibilityController>(MODULE_NAME, m_controller);
}

void AccessibilityContext::onInit(const IApplication::RunMode&)
{
    if (m_controller) {
        m_controller->setEnabled(true);
    }
}

void AccessibilityContext::onDeinit()
{
    if (m_controller) {
        m_controller->deinit();
    }
}
