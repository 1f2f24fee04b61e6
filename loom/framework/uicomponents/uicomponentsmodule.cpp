#include "framework/uicomponents/uicomponentsmodule.h"

#include "brio/modularity/ioc.h"
#include "framework/interactive/iinteractiveuriregister.h"

void qml_register_types_Loom_UiComponents();

namespace {
// The registration of the static library's QML types is referred to here, so that it is linked in; the QML
// engine runs it when a file first imports Loom.UiComponents.
[[gnu::used]] void (*const keepQmlTypes)() = &qml_register_types_Loom_UiComponents;
} // namespace

using namespace loom;
using namespace loom::uicomponents;

std::string UiComponentsModule::moduleName() const
{
    return "uicomponents";
}

void UiComponentsModule::resolveServices()
{
    auto uriRegister = brio::modularity::globalIoc()->resolve<interactive::IInteractiveUriRegister>(moduleName());
    if (!uriRegister) {
        return;
    }
    uriRegister->registerUri(Uri(std::string("loom://interactive/selectmultipledirectories")),
        interactive::ContainerMeta(
            interactive::ContainerType::QmlDialog, "Loom.UiComponents", "SelectMultipleDirectoriesDialog"));
}
