#include "BasicUI.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <wx/strconv.h>

extern char** environ;

namespace BasicUI {

namespace {
constexpr const char preservedPrefix[] = "APPIMAGE_PRESERVED_";

bool isExecutableFile(const std::string& path)
{
    struct stat info
    {
    };
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && ::access(path.c_str(), X_OK) == 0;
}

std::string findUrlOpener()
{
    const char* path = std::getenv("PATH");
    if (!path || !*path) {
        return {};
    }
    const std::string paths(path);
    size_t start = 0;
    while (start < paths.size()) {
        const size_t colon = paths.find(':', start);
        const size_t end = colon == std::string::npos ? paths.size() : colon;
        const std::string candidate = paths.substr(start, end - start) + "/xdg-open";
        if (isExecutableFile(candidate)) {
            return candidate;
        }
        if (colon == std::string::npos) {
            break;
        }
        start = colon + 1;
    }
    return {};
}

// A packaged run replaces some variables; the opener must see the user's original ones,
// which the package keeps under a prefix.
std::vector<std::string> openerEnvironment()
{
    std::vector<std::string> entries;
    for (char** entry = environ; entry && *entry; ++entry) {
        entries.emplace_back(*entry);
    }
    const size_t prefixLength = std::strlen(preservedPrefix);
    const std::vector<std::string> original = entries;
    for (const std::string& entry : original) {
        if (entry.compare(0, prefixLength, preservedPrefix) != 0) {
            continue;
        }
        const size_t equals = entry.find('=', prefixLength);
        if (equals == std::string::npos) {
            continue;
        }
        const std::string name = entry.substr(prefixLength, equals - prefixLength);
        const std::string value = entry.substr(equals + 1);
        if (name.empty()) {
            continue;
        }
        const std::string namePrefix = name + "=";
        std::erase_if(entries, [&](const std::string& e) { return e.compare(0, namePrefix.size(), namePrefix) == 0; });
        if (!value.empty()) {
            entries.push_back(namePrefix + value);
        }
    }
    return entries;
}

// Everything the grandchild needs is prepared before forking: between fork and exec only
// async-signal-safe calls are made.
bool launchDetached(const std::string& opener, const std::string& url)
{
    std::vector<std::string> environment = openerEnvironment();
    std::vector<char*> envp;
    envp.reserve(environment.size() + 1);
    for (auto& entry : environment) {
        envp.push_back(entry.data());
    }
    envp.push_back(nullptr);

    std::string program = opener;
    std::string argument = url;
    char* argv[] = { program.data(), argument.data(), nullptr };

    struct rlimit limit
    {
    };
    const bool haveLimit = ::getrlimit(RLIMIT_NOFILE, &limit) == 0;

    const pid_t child = ::fork();
    if (child < 0) {
        return false;
    }
    if (child == 0) {
        const pid_t grandchild = ::fork();
        if (grandchild < 0) {
            ::_exit(1);
        }
        if (grandchild > 0) {
            ::_exit(0);
        }
        if (haveLimit) {
            for (rlim_t fd = 3; fd < limit.rlim_cur; ++fd) {
                ::close(int(fd));
            }
        }
        const int devNull = ::open("/dev/null", O_RDWR);
        if (devNull >= 0) {
            ::dup2(devNull, 0);
            ::dup2(devNull, 1);
            ::dup2(devNull, 2);
            if (devNull > 2) {
                ::close(devNull);
            }
        }
        ::execve(program.c_str(), argv, envp.data());
        ::_exit(1);
    }
    int status = 0;
    pid_t waited;
    do {
        waited = ::waitpid(child, &status, 0);
    } while (waited < 0 && errno == EINTR);
    return waited == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}
} // namespace

bool OpenUrlInBrowser(const wxString& url)
{
    std::string narrowUrl;
    if (const wxCharBuffer buffer = url.mb_str(wxConvLibc); buffer.data()) {
        narrowUrl = buffer.data();
    }
    const std::string opener = findUrlOpener();
    if (!opener.empty() && launchDetached(opener, narrowUrl)) {
        return true;
    }
    return OpenUrl(url);
}

} // namespace BasicUI
