#include "framework/ui/uimodule.h"

#include <QApplication>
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
#include "framework/ui/internal/linuxplatformtheme.h"
#include "framework/ui/internal/navigationcontroller.h"
#include "framework/ui/internal/navigationuiactions.h"
#include "framework/ui/internal/uiactionsregister.h"
#include "framework/ui/internal/uistate.h"
#include "framework/ui/internal/windowscontroller.h"
#include "framework/ui/view/widgetstyle.h"
#include "framework/rcommand/icommandsregister.h"
#include "framework/rcommand/icommandsstate.h"

// Made by the build from the Loom.Ui module's type list.
void qml_register_types_Loom_Ui();

using namespace loom;
using namespace loom::ui;

namespace {
constexpr const char* MODULE_NAME = "ui";
}

UiModule::~UiModule()
{
    m_platformTheme.reset();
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
    m_platformTheme = std::make_shared<LinuxPlatformTheme>();

    brio::modularity::globalIoc()->registerService<IUiConfiguration>(MODULE_NAME, m_uiConfiguration);
    brio::modularity::globalIoc()->registerService<IPlatformTheme>(MODULE_NAME, m_platformTheme);
}

void UiModule::resolveServices()
{
    if (const auto commandsRegister = brio::modularity::globalIoc()->resolve<rcommand::ICommandsRegister>(MODULE_NAME)) {
        commandsRegister->reg(std::make_shared<NavigationCommandsRegister>());
    }
}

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

    // The classic widgets need a widget application to be styled.
    if (qobject_cast<QApplication*>(QCoreApplication::instance())) {
        m_widgetStyle = new WidgetStyle(m_themeApi);
        m_widgetStyle->init();
    }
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
    m_navigationController.reset();
    m_uiActionsRegister.reset();
    m_uiEngine.reset();
    m_uiState.reset();
}

void UiModuleContext::registerServices()
{
    m_uiState = std::make_shared<UiState>(iocContext());
    m_uiEngine = std::make_shared<UiEngine>(iocContext());
    m_uiActionsRegister = std::make_shared<UiActionsRegister>(iocContext());
    m_navigationController = std::make_shared<NavigationController>(iocContext());
    m_windowsController = std::make_shared<WindowsController>();

    auto* ioc = brio::modularity::contextIoc(iocContext());
    ioc->registerService<IUiContextConfiguration>(
        MODULE_NAME, std::make_shared<UiContextConfiguration>(iocContext()));
    ioc->registerService<IUiState>(MODULE_NAME, m_uiState);
    ioc->registerService<IUiEngine>(MODULE_NAME, m_uiEngine);
    ioc->registerService<IUiActionsRegister>(MODULE_NAME, m_uiActionsRegister);
    ioc->registerService<INavigationController>(MODULE_NAME, m_navigationController);
    ioc->registerService<IDragController>(MODULE_NAME, std::make_shared<DragController>());
    ioc->registerService<IWindowsController>(MODULE_NAME, m_windowsController);
    ioc->registerService<IMainWindow>(MODULE_NAME, std::make_shared<MainWindow>());
}

void UiModuleContext::resolveServices()
{
    auto* ioc = brio::modularity::contextIoc(iocContext());
    if (const auto commandsState = ioc->resolve<rcommand::ICommandsState>(MODULE_NAME)) {
        commandsState->reg(std::make_shared<NavigationCommandsState>(iocContext()));
    }
    if (const auto actionsRegister = ioc->resolve<IUiActionsRegister>(MODULE_NAME)) {
        actionsRegister->reg(std::make_shared<NavigationUiActions>());
    }
}

void UiModuleContext::onInit(const IApplication::RunMode& mode)
{
    if (mode == IApplication::RunMode::Gui) {
        m_navigationController->init();
    }
}

void UiModuleContext::onAllModulesInited(const IApplication::RunMode&)
{
    m_uiState->init();
    m_uiActionsRegister->init();

    if (const auto apiRegister = brio::modularity::globalIoc()->resolve<api::IApiRegister>(MODULE_NAME)) {
        const std::pair<api::ApiObject*, bool> theme = apiRegister->createApi("LoomApi.Theme", nullptr);
        if (auto* themeApi = qobject_cast<api::ThemeApi*>(theme.first)) {
            m_uiEngine->setTheme(themeApi);
        }
    }
    m_uiEngine->setupRootContext();
}
