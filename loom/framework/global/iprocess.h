#pragma once

#include <functional>
#include <string>
#include <vector>

#include "brio/modularity/imoduleinterface.h"

namespace loom {
// Runs external programs. The arguments are handed to the program as they are, one each, without a shell.
class IProcess : public brio::modularity::IModuleGlobalInterface
{
    INTERFACE_ID(loom::IProcess)

public:
    enum ExecuteCode {
        Crashed = -1,
        NotStarted = -2,
        TimedOut = -3,
        Cancelled = -4,
    };

    virtual ~IProcess() = default;

    // The exit code, or one of the negative codes above. Blocks the calling thread.
    virtual int execute(const std::string& program, const std::vector<std::string>& args) = 0;
    virtual int execute(const std::string& program, const std::vector<std::string>& args, int timeoutMs) = 0;
    // A negative time-out waits without limit; the cancel check is polled at least every 50 ms.
    virtual int execute(const std::string& program, const std::vector<std::string>& args, int timeoutMs,
        const std::function<bool()>& cancelled)
        = 0;

    virtual bool startDetached(const std::string& program, const std::vector<std::string>& args) = 0;
};
} // namespace loom
