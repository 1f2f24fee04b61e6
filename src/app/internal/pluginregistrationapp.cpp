#include "app/internal/pluginregistrationapp.h"

#include <QCoreApplication>
#include <QMetaObject>

#include "brio/logger/log.h"
#include "brio/modularity/ioc.h"

#include "framework/global/io/path.h"

#include "framework/audioplugins/iregisteraudiopluginsscenario.h"

#include "app/cmdoptions.h"

using namespace mg::app;
using brio::modularity::ContextPtr;
using loom::audioplugins::IRegisterAudioPluginsScenario;

namespace {
constexpr const char* TAG = "PluginRegistrationApp";
}

PluginRegistrationApp::PluginRegistrationApp(const std::shared_ptr<loom::CmdOptions>& options)
    : loom::BaseApplication(options)
{ }

PluginRegistrationApp::~PluginRegistrationApp() = default;

int PluginRegistrationApp::exitCodeFor(int retCode)
{
    if (retCode >= 0 && retCode <= 255) {
        return retCode;
    }
    return OUT_OF_RANGE_EXIT_CODE;
}

void PluginRegistrationApp::applyCommandLineOptions(const std::shared_ptr<loom::CmdOptions>& options)
{
    BaseApplication::applyCommandLineOptions(options);

    const auto& diagnostics = m_diagnosticsConfiguration.get();
    // A plug-in that crashes this child is the child's business, not the system's crash reporter's.
    if (diagnostics) {
        diagnostics->setSystemCrashForwardingEnabled(false);
    }

    const auto marigoldOptions = std::dynamic_pointer_cast<MarigoldCmdOptions>(options);
    IF_ASSERT_FAILED(marigoldOptions)
    {
        return;
    }

    if (!marigoldOptions->crashReport || !diagnostics) {
        return;
    }

    diagnostics->setCrashReportOptions(*marigoldOptions->crashReport);

    // A crash report of this child names the plug-in that was being validated.
    if (!marigoldOptions->audioPluginPath.empty()) {
        const loom::String fileName
            = loom::io::fileNameOf(loom::String::fromStdString(marigoldOptions->audioPluginPath));
        diagnostics->setCrashTags({ { loom::String("plugin-validation"), fileName } });
    }
}

void PluginRegistrationApp::startupScenario(const ContextPtr& ctx)
{
    const auto options = std::dynamic_pointer_cast<MarigoldCmdOptions>(this->options());
    IF_ASSERT_FAILED(options)
    {
        QCoreApplication::exit(1);
        return;
    }

    // From the event loop, so that exit() ends the loop that main is running.
    std::weak_ptr<BaseApplication> weak = weak_from_this();
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [weak, ctx, options]() {
            const std::shared_ptr<BaseApplication> self = weak.lock();
            if (!self) {
                return;
            }
            auto* app = static_cast<PluginRegistrationApp*>(self.get());
            const int code = options->pluginRegistrationSelfTest ? app->runSelfTest(ctx)
                                                                 : app->processAudioPluginRegistration(ctx);
            QCoreApplication::exit(exitCodeFor(code));
        },
        Qt::QueuedConnection);
}

int PluginRegistrationApp::processAudioPluginRegistration(const ContextPtr& ctx)
{
    const auto options = std::dynamic_pointer_cast<MarigoldCmdOptions>(this->options());
    IF_ASSERT_FAILED(options)
    {
        return 1;
    }

    const auto scenario = brio::modularity::contextIoc(ctx)->resolve<IRegisterAudioPluginsScenario>("app");
    if (!scenario) {
        LOGE_T(TAG) << "Audio plugin registration scenario not available";
        return 1;
    }

    const loom::Ret ret = scenario->validatePlugin(options->audioPluginPath, options->audioPluginResultPath);
    if (!ret) {
        LOGE_T(TAG) << ret.formatted();
    }
    return ret.code();
}

int PluginRegistrationApp::runSelfTest(const ContextPtr& ctx)
{
    LOGI_T(TAG) << "PluginRegistrationApp self-test: initialization successful";

    const auto scenario = brio::modularity::contextIoc(ctx)->resolve<IRegisterAudioPluginsScenario>("app");
    if (!scenario) {
        LOGE_T(TAG) << "Self-test failed: registerAudioPluginsScenario not available";
        return 1;
    }

    LOGI_T(TAG) << "PluginRegistrationApp self-test: all checks passed";
    return 0;
}
