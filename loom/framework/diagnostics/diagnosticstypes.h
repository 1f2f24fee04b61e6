#pragma once

#include <string>

#include "framework/global/types/string.h"

namespace loom::diagnostics {
// Where the crash reporter of this process puts its dumps and where it sends them.
struct CrashReportOptions
{
    // UTF-8 folder path.
    std::string dumpsDir;
    // May be empty: the dumps are then only kept.
    String serverUrl;

    bool operator==(const CrashReportOptions& other) const
    {
        return dumpsDir == other.dumpsDir && serverUrl == other.serverUrl;
    }
};
} // namespace loom::diagnostics
