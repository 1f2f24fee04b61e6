#include "framework/shortcuts/shortcutsmodule.h"

#include <QQmlEngine>

#include "brio/modularity/ioc.h"

#include "framework/global/api/iapiregister.h"
#include "framework/global/idiagnosticspathsregister.h"
#include "framework/shortcuts/api/shortcutsapi.h"
#include "framework/shortcuts/internal/shortcutsconfiguration.h"
#include "framework/shortcuts/internal/shortcutscontroller.h"
#include "framework/shortcuts/internal/shortcutsregister.h"
#include "framework/ui/iuiengine.h"

void qml_register_types_Loom_Shortcuts();

using namespace loom;
using namespace loom::shortcuts;

static const std::string MODULE_NAME("shortcuts");

std::string ShortcutsModule::moduleName() const
{
    return MODULE_NAME;
}

void ShortcutsModule::registerServices()
{
    m_configuration = std::make_shared<ShortcutsConfiguration>();
    brio::modularity::globalIoc()->registerService<IShortcutsConfiguration>(MODULE_NAME, m_configuration);
}

void ShortcutsModule::registerUiTypes()
{
    // The static library's registration is referred to here, so that it is linked in.
    qml_register_types_Loom_Shortcuts();
}

void ShortcutsModule::registerScriptApi()
{
    const auto apiRegister = brio::modularity::globalIoc()->resolve<api::IApiRegister>(MODULE_NAME);
    if (!apiRegister) {
        return;
    }
    apiRegister->regApiCreator(MODULE_NAME, "LoomInternal.Shortcuts", new api::ApiCreator<api::ShortcutsApi>());
}

void ShortcutsModule::onInit(const IApplication::RunMode&)
{
    if (!m_configuration) {
        return;
    }
    m_configuration->init();
    if (const auto paths
        = brio::modularity::globalIoc()->resolve<diagnostics::IDiagnosticsPathsRegister>(MODULE_NAME)) {
        paths->reg("shortcutsUserAppDataPath", m_configuration->shortcutsUserAppDataPath());
        paths->reg("shortcutsAppDataPath", m_configuration->shortcutsAppDataPath());
    }
}

loom::modularity::IContextSetup* ShortcutsModule::createContextSetup(const loom::modularity::ContextPtr& ctx)
{
    return new ShortcutsContext(ctx);
}

void ShortcutsContext::registerServices()
{
    m_controller = std::make_shared<ShortcutsController>(iocContext());
    m_register = std::make_shared<ShortcutsRegister>(iocContext());
    auto* ioc = brio::modularity::contextIoc(iocContext());
    ioc->registerService<IShortcutsRegister>(MODULE_NAME, m_register);
    ioc->registerService<IShortcutsController>(MODULE_NAME, m_controller);
}

void ShortcutsContext::onInit(const IApplication::RunMode&)
{
    m_controller->init();
    // Loom.Shortcuts lives under the resource folder of compiled QML modules, which this Qt does not
    // search by default.
    const auto engine = brio::modularity::contextIoc(iocContext())->resolve<ui::IUiEngine>(MODULE_NAME);
    if (QQmlEngine* qml = engine ? engine->qmlEngine() : nullptr) {
        static const QString modules("qrc:/qt/qml");
        if (!qml->importPathList().contains(modules)) {
            qml->addImportPath(modules);
        }
    }
}

void ShortcutsContext::onAllModulesInited(const IApplication::RunMode&)
{
    m_register->init();
}
