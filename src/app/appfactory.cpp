#include "app/appfactory.h"

#include "brio/logger/log.h"

#include "app/internal/guiapp.h"
#include "app/internal/pluginregistrationapp.h"

#include "framework/accessibility/accessibilitymodule.h"
#include "framework/actions/actionsmodule.h"
#include "framework/audioplugins/audiopluginsmodule.h"
#include "framework/cloud/cloudmodule.h"
#include "framework/diagnostics/diagnosticsmodule.h"
#include "framework/dockwindow/dockmodule.h"
#include "framework/draw/drawmodule.h"
#include "framework/extensions/extensionsmodule.h"
#include "framework/interactive/interactivemodule.h"
#include "framework/languages/languagesmodule.h"
#include "framework/learn/learnmodule.h"
#include "framework/multiwindows/multiwindowsmodule.h"
#include "framework/network/networkmodule.h"
#include "framework/rcommand/rcommandmodule.h"
#include "framework/shortcuts/shortcutsmodule.h"
#include "framework/toast/toastmodule.h"
#include "framework/ui/uimodule.h"
#include "framework/uicomponents/uicomponentsmodule.h"
#include "framework/update/updatemodule.h"
#include "framework/workspace/workspacemodule.h"

#include "appshell/appshellmodule.h"
#include "audio/audiomodule.h"
#include "automation/automationmodule.h"
#include "context/contextmodule.h"
#include "effects/audio_unit/audiouniteffectsmodule.h"
#include "effects/builtin/builtineffectsmodule.h"
#include "effects/builtin_collection/builtineffectscollectionmodule.h"
#include "effects/effects_base/effectsmodule.h"
#include "effects/effects_extensions/extensioneffectsmodule.h"
#include "effects/lv2/lv2effectsmodule.h"
#include "effects/nyquist/nyquisteffectsmodule.h"
#include "effects/vst/vsteffectsmodule.h"
#include "extensions/marigoldextensionsmodule.h"
#include "importexport/export/exportermodule.h"
#include "importexport/import/importermodule.h"
#include "importexport/labels/labelsmodule.h"
#include "mg3audio/mg3audiomodule.h"
#include "mg3cloud/mg3cloudmodule.h"
#include "mg3wrap/mg3wrapmodule.h"
#include "playback/playbackmodule.h"
#include "preferences/preferencesmodule.h"
#include "project/projectmodule.h"
#include "projectscene/projectscenemodule.h"
#include "record/recordmodule.h"
#include "spectrogram/spectrogrammodule.h"
#include "trackedit/trackeditmodule.h"
#include "uicomponents/marigolduicomponentsmodule.h"
#include "usageinfo/usageinfomodule.h"

using namespace mg::app;
using loom::IApplication;

std::shared_ptr<IApplication> AppFactory::newApp(const std::shared_ptr<MarigoldCmdOptions>& options) const
{
    IF_ASSERT_FAILED(options)
    {
        return nullptr;
    }

    if (options->runMode == IApplication::RunMode::AudioPluginRegistration) {
        return newPluginRegistrationApp(options);
    }
    return newGuiApp(options);
}

std::shared_ptr<IApplication> AppFactory::newGuiApp(const std::shared_ptr<MarigoldCmdOptions>& options) const
{
    // Shared from the start: set-up registers the object itself as IApplication.
    auto app = std::make_shared<GuiApp>(options);

    app->addModule(new loom::diagnostics::DiagnosticsModule());
    app->addModule(new loom::audioplugins::AudioPluginsModule());
    app->addModule(new loom::actions::ActionsModule());
    app->addModule(new loom::rcommand::RCommandModule());
    app->addModule(new loom::draw::DrawModule());
    app->addModule(new loom::workspace::WorkspaceModule());
    app->addModule(new loom::accessibility::AccessibilityModule());
    app->addModule(new loom::interactive::InteractiveModule());
    app->addModule(new loom::mi::MultiWindowsModule());
    app->addModule(new loom::learn::LearnModule());
    app->addModule(new loom::languages::LanguagesModule());
    app->addModule(new loom::ui::UiModule());
    app->addModule(new loom::uicomponents::UiComponentsModule());
    app->addModule(new loom::dock::DockModule());
    app->addModule(new loom::toast::ToastModule());
    app->addModule(new loom::shortcuts::ShortcutsModule());
    app->addModule(new loom::cloud::CloudModule());
    app->addModule(new loom::network::NetworkModule());
    app->addModule(new loom::update::UpdateModule());
    app->addModule(new loom::extensions::ExtensionsModule());

    app->addModule(new mg::appshell::AppShellModule());
    app->addModule(new mg::usageinfo::UsageInfoModule());
    app->addModule(new mg::preferences::PreferencesModule());
    app->addModule(new mg::uicomponents::UiComponentsModule());
    app->addModule(new mg::extensions::MarigoldExtensionsModule());
    app->addModule(new mg::effects::AudioUnitEffectsModule());
    app->addModule(new mg::effects::Lv2EffectsModule());
    app->addModule(new mg::effects::VstEffectsModule());
    app->addModule(new mg::effects::NyquistEffectsModule());
    app->addModule(new mg::effects::extensions::ExtensionEffectsModule());
    app->addModule(new mg::context::ContextModule());
    app->addModule(new mg::audio::AudioModule());
    app->addModule(new mg::mg3audio::Mg3AudioModule());
    app->addModule(new mg::projectscene::ProjectSceneModule());
    app->addModule(new mg::playback::PlaybackModule());
    app->addModule(new mg::record::RecordModule());
    app->addModule(new mg::trackedit::TrackeditModule());
    app->addModule(new mg::spectrogram::SpectrogramModule());
    app->addModule(new mg::project::ProjectModule());
    app->addModule(new mg::importexport::ExporterModule());
    app->addModule(new mg::importexport::ImporterModule());
    app->addModule(new mg::importexport::LabelsModule());
    app->addModule(new mg::mg3::Mg3WrapModule());
    app->addModule(new mg::mg3cloud::Mg3CloudModule());
    app->addModule(new mg::effects::EffectsModule());
    app->addModule(new mg::effects::BuiltinEffectsModule());
    app->addModule(new mg::effects::BuiltinEffectsCollectionModule());
    app->addModule(new mg::automation::AutomationModule());

    return app;
}

std::shared_ptr<IApplication> AppFactory::newPluginRegistrationApp(
    const std::shared_ptr<MarigoldCmdOptions>& options) const
{
    auto app = std::make_shared<PluginRegistrationApp>(options);

    app->addModule(new loom::diagnostics::DiagnosticsModule());
    app->addModule(new loom::rcommand::RCommandModule());
    app->addModule(new loom::audioplugins::AudioPluginsModule());
    app->addModule(new loom::actions::ActionsModule());
    app->addModule(new mg::effects::AudioUnitEffectsModule());
    app->addModule(new mg::effects::Lv2EffectsModule());
    app->addModule(new mg::effects::VstEffectsModule());
    app->addModule(new mg::effects::NyquistEffectsModule());

    return app;
}
