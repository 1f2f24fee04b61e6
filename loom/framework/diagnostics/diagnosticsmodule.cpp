#include "framework/diagnostics/diagnosticsmodule.h"

#include "brio/logger/log.h"
#include "brio/modularity/ioc.h"

#include "framework/diagnostics/internal/crashhandler.h"
#include "framework/diagnostics/internal/diagnosticsconfiguration.h"

using namespace loom::diagnostics;

std::string DiagnosticsModule::moduleName() const
{
    return "diagnostics";
}

void DiagnosticsModule::registerServices()
{
    m_configuration = std::make_shared<DiagnosticsConfiguration>();
    brio::modularity::globalIoc()->registerService<IDiagnosticsConfiguration>(moduleName(), m_configuration);
}

void DiagnosticsModule::onInit(const IApplication::RunMode&)
{
    // The settings are read now: the application has applied its command line before this phase.
    const CrashReportOptions reportOptions = m_configuration->crashReportOptions();

    CrashHandlerOptions options;
    options.dumpsDir = reportOptions.dumpsDir;
    options.serverUrl = reportOptions.serverUrl.toStdString();
    for (const auto& [key, value] : m_configuration->crashTags()) {
        options.annotations["sentry[tags][" + key.toStdString() + "]"] = value.toStdString();
    }
    options.forwardToSystem = m_configuration->isSystemCrashForwardingEnabled();

    if (CrashHandler::start(options)) {
        LOGI() << "success start crash handler";
        LOGI() << "crash reports go to " << options.dumpsDir;
        for (const auto& [key, value] : options.annotations) {
            LOGI() << "crash annotation " << key << ": " << value;
        }
    } else {
        LOGE() << "failed start crash handler";
    }
}
