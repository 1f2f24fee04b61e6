#include "uitestsupport.h"

#include "framework/global/globalmodule.h"
#include "framework/ui/internal/uiconfiguration.h"

void qml_register_types_Loom_Ui();

namespace uitest {
std::shared_ptr<DesktopTheme> desktopTheme()
{
    static const std::shared_ptr<DesktopTheme> theme = []() {
        auto t = std::make_shared<DesktopTheme>();
        brio::modularity::globalIoc()->registerService<loom::ui::IPlatformTheme>("ui", t);
        return t;
    }();
    return theme;
}

void ensureUiApp()
{
    loom::apptest::ensureApp();
    // The global services the UI core reads through: the file system, the script API register.
    static loom::GlobalModule* global = []() {
        auto* g = new loom::GlobalModule();
        g->registerServices();
        return g;
    }();
    (void)global;
    static const bool qmlTypes = []() {
        qml_register_types_Loom_Ui();
        return true;
    }();
    (void)qmlTypes;
    desktopTheme();
    // The one process-wide UI configuration that services and script objects resolve.
    static const bool configuration = []() {
        auto config = std::make_shared<loom::ui::UiConfiguration>();
        brio::modularity::globalIoc()->registerService<loom::ui::IUiConfiguration>("ui", config);
        config->init();
        return true;
    }();
    (void)configuration;
}
} // namespace uitest
