#pragma once

#include <optional>

#include "brio/modularity/inject.h"

#include "framework/global/iglobalconfiguration.h"

#include "framework/diagnostics/idiagnosticsconfiguration.h"

namespace loom::diagnostics {
class DiagnosticsConfiguration : public IDiagnosticsConfiguration
{
public:
    CrashReportOptions crashReportOptions() const override;
    void setCrashReportOptions(const CrashReportOptions& options) override;

    std::map<String, String> crashTags() const override;
    void setCrashTags(const std::map<String, String>& tags) override;

    bool isSystemCrashForwardingEnabled() const override;
    void setSystemCrashForwardingEnabled(bool enabled) override;

private:
    brio::modularity::GlobalInject<IGlobalConfiguration> m_globalConfiguration;
    std::optional<CrashReportOptions> m_crashReportOptions;
    std::map<String, String> m_crashTags;
    bool m_systemCrashForwarding = true;
};
} // namespace loom::diagnostics
