#pragma once

#include <map>
#include <string>

namespace loom::diagnostics {
struct CrashHandlerOptions
{
    // UTF-8; created when missing.
    std::string dumpsDir;
    std::string serverUrl;
    // Written into every report; the keys are the full annotation names.
    std::map<std::string, std::string> annotations;
    // Without it the process leaves no core dump for the system's crash reporter.
    bool forwardToSystem = true;
};

// Writes a small report file into the dumps folder when the process dies of a fatal signal, then lets the
// signal take its normal course. Everything the signal handler needs is prepared by start(): the handler
// itself only formats numbers and writes into fixed buffers.
class CrashHandler
{
public:
    static bool start(const CrashHandlerOptions& options);
    static void stop();
    static bool isStarted();
};
} // namespace loom::diagnostics
