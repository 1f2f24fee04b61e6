#pragma once

#include <memory>

#include "framework/global/modularity/imodulesetup.h"

namespace loom::api {
class ThemeApi;
}

namespace loom::ui {
class LinuxPlatformTheme;
class NavigationController;
class UiActionsRegister;
class UiConfiguration;
class UiEngine;
class UiState;
class WidgetStyle;
class WindowsController;

// The UI core: the process-wide UI configuration and theme object, the icon font, the UI script API
// objects, and per window the services of its context.
class UiModule : public modularity::IModuleSetup
{
public:
    ~UiModule() override;

    std::string moduleName() const override;
    void registerServices() override;
    void resolveServices() override;
    void registerUiTypes() override;
    void registerScriptApi() override;
    void onPreInit(const IApplication::RunMode& mode) override;
    void onInit(const IApplication::RunMode& mode) override;
    void onAllModulesInited(const IApplication::RunMode& mode) override;
    void onDeinit() override;

    modularity::IContextSetup* createContextSetup(const modularity::ContextPtr& ctx) override;

private:
    std::shared_ptr<UiConfiguration> m_uiConfiguration;
    std::shared_ptr<api::ThemeApi> m_themeApi;
    // Owned by the Qt application once it installs itself as the application's style.
    WidgetStyle* m_widgetStyle = nullptr;
    std::shared_ptr<LinuxPlatformTheme> m_platformTheme;
};

// The services of one window, registered before any of its QML loads.
class UiModuleContext : public modularity::IContextSetup
{
public:
    explicit UiModuleContext(const modularity::ContextPtr& ctx);
    ~UiModuleContext() override;

    void registerServices() override;
    void resolveServices() override;
    void onInit(const IApplication::RunMode& mode) override;
    void onAllModulesInited(const IApplication::RunMode& mode) override;

private:
    std::shared_ptr<UiState> m_uiState;
    std::shared_ptr<UiEngine> m_uiEngine;
    std::shared_ptr<UiActionsRegister> m_uiActionsRegister;
    std::shared_ptr<NavigationController> m_navigationController;
    std::shared_ptr<WindowsController> m_windowsController;
};
} // namespace loom::ui
