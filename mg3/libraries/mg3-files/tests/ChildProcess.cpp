#include "ChildProcess.h"

#include <cstdlib>
#include <sys/wait.h>
#include <unistd.h>

namespace testsupport {

bool InChildProcess()
{
    return std::getenv(ChildMarker) != nullptr;
}

int RunChildTest(const std::string& testName, const ChildOptions& options)
{
    const std::string executable = options.executable.empty() ? "/proc/self/exe" : options.executable;
    const std::string argv0 = options.argv0.empty() ? executable : options.argv0;
    const std::string filter = "--gtest_filter=" + testName;

    const pid_t child = fork();
    if (child < 0)
        return -1;
    if (child == 0) {
        setenv(ChildMarker, "1", 1);
        for (const auto& [name, value] : options.environment) {
            if (value.empty())
                unsetenv(name.c_str());
            else
                setenv(name.c_str(), value.c_str(), 1);
        }
        if (!options.workingDirectory.empty() && chdir(options.workingDirectory.c_str()) != 0)
            _exit(126);
        char* const argv[] = { const_cast<char*>(argv0.c_str()), const_cast<char*>(filter.c_str()), nullptr };
        execv(executable.c_str(), argv);
        _exit(127);
    }
    int status = 0;
    if (waitpid(child, &status, 0) != child)
        return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

} // namespace testsupport
