#pragma once

#include <optional>
#include <string>
#include <vector>

#include <QString>
#include <QUrl>

#include "framework/global/cmdoptions.h"

#include "framework/diagnostics/diagnosticstypes.h"

namespace mg::app {
// Everything the command line says. The framework reads the run mode and the logger level through the
// base; the rest is read by the application objects.
struct MarigoldCmdOptions : public loom::CmdOptions
{
    std::optional<double> physicalDotsPerInch;
    std::optional<bool> useFactorySettings;
    bool memoryLeakReport = false;
    bool showVersion = false;
    bool showLongVersion = false;

    std::optional<std::string> sessionType;
    std::optional<QUrl> startupProjectUrl;
    std::optional<QString> projectDisplayNameOverride;
    std::optional<QString> startupUrl;
    // UTF-8 paths.
    std::vector<std::string> importMediaFiles;
    bool removeMediaAfterImport = false;

    std::optional<loom::diagnostics::CrashReportOptions> crashReport;

    // UTF-8 paths.
    std::string audioPluginPath;
    std::string audioPluginResultPath;
    bool pluginRegistrationSelfTest = false;
};
} // namespace mg::app
