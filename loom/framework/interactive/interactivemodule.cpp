#include "framework/interactive/interactivemodule.h"

#include "brio/modularity/ioc.h"
#include "framework/global/api/iapiregister.h"
#include "framework/interactive/api/interactiveapi.h"
#include "framework/interactive/internal/interactive.h"
#include "framework/interactive/internal/interactiveuriregister.h"
#include "framework/interactive/internal/platforminteractive.h"
#include "framework/interactive/testdialog.h"

using namespace loom;
using namespace loom::interactive;

namespace {
const char* MODULE_NAME = "interactive";
}

std::string InteractiveModule::moduleName() const
{
    return MODULE_NAME;
}

void InteractiveModule::registerServices()
{
    auto* ioc = brio::modularity::globalIoc();
    ioc->registerService<IInteractiveUriRegister>(MODULE_NAME, std::make_shared<InteractiveUriRegister>());
    ioc->registerService<IPlatformInteractive>(MODULE_NAME, std::make_shared<PlatformInteractive>());
}

void InteractiveModule::resolveServices()
{
    const auto reg = brio::modularity::globalIoc()->resolve<IInteractiveUriRegister>(MODULE_NAME);
    if (!reg) {
        return;
    }
    const QString module = "Loom.Interactive";
    reg->registerQmlDialogUri(Uri(std::string("loom://interactive/standard")), module, "StandardDialog");
    reg->registerQmlDialogUri(Uri(std::string("loom://interactive/error")), module, "ErrorDetailsView");
    reg->registerQmlDialogUri(Uri(std::string("loom://interactive/progress")), module, "ProgressDialog");
    reg->registerQmlDialogUri(Uri(std::string("loom://interactive/selectfile")), module, "FileDialog");
    reg->registerQmlDialogUri(Uri(std::string("loom://interactive/selectdir")), module, "FolderDialog");
    reg->registerQmlDialogUri(Uri(std::string("loom://devtools/interactive/sample")), module, "SampleDialog");
    reg->registerWidgetUri<TestDialog>(Uri(std::string("loom://devtools/interactive/testdialog")));
}

void InteractiveModule::registerScriptApi()
{
    const auto apiRegister = brio::modularity::globalIoc()->resolve<api::IApiRegister>(MODULE_NAME);
    if (!apiRegister) {
        return;
    }
    apiRegister->regApiCreator(MODULE_NAME, "LoomApi.Interactive", new api::ApiCreator<InteractiveApi>());
    // Scripts name buttons by key: ButtonCode.Yes is the text "Yes".
    apiRegister->regGlobalEnum(
        MODULE_NAME, QMetaEnum::fromType<InteractiveApi::ButtonCode>(), api::IApiRegister::EnumValueType::String);
}

loom::modularity::IContextSetup* InteractiveModule::createContextSetup(const loom::modularity::ContextPtr& ctx)
{
    return new InteractiveContext(ctx);
}

InteractiveContext::InteractiveContext(const loom::modularity::ContextPtr& ctx)
    : IContextSetup(ctx)
{ }

void InteractiveContext::registerServices()
{
    auto service = std::make_shared<Interactive>(iocContext());
    auto* ioc = brio::modularity::contextIoc(iocContext());
    ioc->registerService<IInteractive>(MODULE_NAME, service);
    ioc->registerService<IInteractiveProvider>(MODULE_NAME, service);
}
