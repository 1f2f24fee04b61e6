#include "framework/diagnostics/internal/diagnosticsconfiguration.h"

using namespace loom::diagnostics;

CrashReportOptions DiagnosticsConfiguration::crashReportOptions() const
{
    if (m_crashReportOptions) {
        return *m_crashReportOptions;
    }

    CrashReportOptions defaults;
    if (const auto& globalConfiguration = m_globalConfiguration.get()) {
        defaults.dumpsDir = (globalConfiguration->userAppDataPath() + "/logs/dumps").toStdString();
    }
    // Reports are kept on this machine: no upload address is built in.
    return defaults;
}

void DiagnosticsConfiguration::setCrashReportOptions(const CrashReportOptions& options)
{
    m_crashReportOptions = options;
}

std::map<loom::String, loom::String> DiagnosticsConfiguration::crashTags() const
{
    return m_crashTags;
}

void DiagnosticsConfiguration::setCrashTags(const std::map<String, String>& tags)
{
    m_crashTags = tags;
}

bool DiagnosticsConfiguration::isSystemCrashForwardingEnabled() const
{
    return m_systemCrashForwarding;
}

void DiagnosticsConfiguration::setSystemCrashForwardingEnabled(bool enabled)
{
    m_systemCrashForwarding = enabled;
}
