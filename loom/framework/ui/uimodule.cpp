#include "framework/ui/uimodule.h"

#include <QFontDatabase>
#include <QtQml/qqml.h>

#include "brio/logger/log.h"
#include "brio/modularity/ioc.h"

#include "framework/global/api/iapiregister.h"
#include "framework/ui/api/keyboardapi.h"
#include "framework/ui/api/navigationapi.h"
#include "framework/ui/api/themeapi.h"
#include "framework/ui/internal/dragcontroller.h"
#include "framework/ui/internal/mainwindow.h"
#include "framework/ui/internal/uiconfiguration.h"
#include "framework/ui/internal/uicontextconfiguration.h"
#include "framework/ui/internal/uiengine.h"
#include "framework/ui/internal/windowscontroller.h"

// Made by the build from the Loom.Ui module's type list.
void qml_register_types_Loom_Ui();

using namespace loom;
using namespace loom::ui;

namespace {
constexpr const char* MODULE_NAME = "ui";
}

UiModule::~UiModule()
{
    m_themeApi.reset();
    m_uiConfiguration.reset();
}

std::string UiModule::moduleName() const
{
    return MODULE_NAME;
}

void UiModule::registerServices()
{
    m_uiConfiguration = std::make_shared<UiConfiguration>();
    m_themeApi = std::make_shared<api::ThemeApi>(nullptr);

    brio::modularity::globalIoc()->registerService<IUiConfiguration>(MODULE_NAME, m_uiConfiguration);
}

void UiModule::resolveServices()
{ }

void UiModule::registerUiTypes()
{
    // The static library's registration is referred to here, so that it is linked in.
    qml_register_types_Loom_Ui();
}

void UiModule::registerScriptApi()
{
    const auto apiRegister = brio::modularity::globalIoc()->resolve<api::IApiRegister>(MODULE_NAME);
    if (!apiRegister) {
        return;
    }
    apiRegister->regApiCreator(MODULE_NAME, "LoomInternal.Navigation", new api::ApiCreator<api::NavigationApi>());
    apiRegister->regApiCreator(MODULE_NAME, "LoomInternal.Keyboard", new api::ApiCreator<api::KeyboardApi>());
    apiRegister->regApiSingleton(MODULE_NAME, "LoomApi.Theme", m_themeApi.get());

    qmlRegisterUncreatableMetaObject(
        IconCode::staticMetaObject, "LoomApi.Controls", 1, 0, "IconCode", "Not creatable as it is an enum type");
}

void UiModule::onPreInit(const IApplication::RunMode&)
{
    m_uiConfiguration->init();
}

void UiModule::onInit(const IApplication::RunMode& mode)
{
    if (mode != IApplication::RunMode::Gui) {
        return;
    }
    if (QFontDatabase::addApplicationFont(ICON_FONT_PATH) == -1) {
        LOGE() << "Unable load icon font: `" << ICON_FONT_PATH << "`";
    }
}

void UiModule::onAllModulesInited(const IApplication::RunMode& mode)
{
    if (mode != IApplication::RunMode::Gui) {
        return;
    }
    m_themeApi->init();
}

void UiModule::onDeinit()
{
    m_uiConfiguration->deinit();
}

modularity::IContextSetup* UiModule::createContextSetup(const modularity::ContextPtr& ctx)
{
    return new UiModuleContext(ctx);
}

UiModuleContext::UiModuleContext(const modularity::ContextPtr& ctx)
    : modularity::IContextSetup(ctx)
{ }

UiModuleContext::~UiModuleContext()
{
    m_windowsController.reset();
    m_uiEngine.reset();
}

void UiModuleContext::registerServices()
{
    m_uiEngine = std::make_shared<UiEngine>(iocContext());
    m_windowsController = std::make_shared<WindowsController>();

    auto* ioc = brio::modularity::contextIoc(iocContext());
    ioc->registerService<IUiContextConfiguration>(
        MODULE_NAME, std::make_shared<UiContextConfiguration>(iocContext()));
    ioc->registerService<IUiEngine>(MODULE_NAME, m_uiEngine);
    ioc->registerService<IDragController>(MODULE_NAME, std::make_shared<DragController>());
    ioc->registerService<IWindowsController>(MODULE_NAME, m_windowsController);
    ioc->registerService<IMainWindow>(MODULE_NAME, std::make_shared<MainWindow>());
}

void UiModuleContext::resolveServices()
{ }

void UiModuleContext::onInit(const IApplication::RunMode&)
{ }

void UiModuleContext::onAllModulesInited(const IApplication::RunMode&)
{
    if (const auto apiRegister = brio::modularity::globalIoc()->resolve<api::IApiRegister>(MODULE_NAME)) {
        const std::pair<api::ApiObject*, bool> theme = apiRegister->createApi("LoomApi.Theme", nullptr);
        if (auto* themeApi = qobject_cast<api::ThemeApi*>(theme.first)) {
            m_uiEngine->setTheme(themeApi);
        }
    }
    m_uiEngine->setupRootContext();
}
