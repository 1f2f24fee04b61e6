#pragma once

#include <map>

#include "brio/modularity/imoduleinterface.h"

#include "framework/global/types/string.h"

#include "framework/diagnostics/diagnosticstypes.h"

namespace loom::diagnostics {
// What the crash handler is started with; read once, when the diagnostics module initialises.
class IDiagnosticsConfiguration : public brio::modularity::IModuleGlobalInterface
{
    INTERFACE_ID(IDiagnosticsConfiguration)

public:
    virtual ~IDiagnosticsConfiguration() = default;

    // The options set here, else the defaults: dumps in "logs/dumps" of the user's application data folder.
    virtual CrashReportOptions crashReportOptions() const = 0;
    virtual void setCrashReportOptions(const CrashReportOptions& options) = 0;

    // Each entry becomes the crash annotation "sentry[tags][<key>]" of a report.
    virtual std::map<String, String> crashTags() const = 0;
    virtual void setCrashTags(const std::map<String, String>& tags) = 0;

    // Whether a crash also reaches the system's own crash reporter (its core dump). In memory only.
    virtual bool isSystemCrashForwardingEnabled() const = 0;
    virtual void setSystemCrashForwardingEnabled(bool enabled) = 0;
};
} // namespace loom::diagnostics
