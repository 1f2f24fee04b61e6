#include "DurableSave.h"

#include <cstdio>
#include <vector>

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

namespace DurableSave {
namespace {
int RenamePath(const char* from, const char* to)
{
    return std::rename(from, to);
}

SystemCalls& Calls()
{
    static SystemCalls calls { ::fsync, RenamePath };
    return calls;
}

std::string FolderOf(const std::string& path)
{
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos) {
        return ".";
    }
    return slash == 0 ? "/" : path.substr(0, slash);
}
} // namespace

const SystemCalls& CurrentSystemCalls()
{
    return Calls();
}

std::string CreateTemporaryFor(const std::string& target)
{
    std::vector<char> pattern(target.begin(), target.end());
    for (const char c : std::string(".XXXXXX")) {
        pattern.push_back(c);
    }
    pattern.push_back('\0');
    const int descriptor = ::mkostemp(pattern.data(), O_CLOEXEC);
    if (descriptor < 0) {
        return {};
    }
    ::close(descriptor);
    return std::string(pattern.data());
}

bool SyncFile(int descriptor)
{
    return descriptor >= 0 && Calls().sync(descriptor) == 0;
}

bool SyncFolderOf(const std::string& path)
{
    const int folder = ::open(FolderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0) {
        return false;
    }
    const bool synced = SyncFile(folder);
    ::close(folder);
    return synced;
}

Outcome Replace(const std::string& temporary, const std::string& target)
{
    // Linux syncs a file's data through any descriptor of it, a read-only one included.
    const int file = ::open(temporary.c_str(), O_RDONLY | O_CLOEXEC);
    const bool synced = SyncFile(file);
    if (file >= 0) {
        ::close(file);
    }
    if (!synced) {
        return Outcome::SyncFailed;
    }
    if (Calls().rename(temporary.c_str(), target.c_str()) != 0) {
        return Outcome::RenameFailed;
    }
    return SyncFolderOf(target) ? Outcome::Done : Outcome::FolderSyncFailed;
}

ScopedSystemCalls::ScopedSystemCalls(const SystemCalls& calls)
    : mPrevious(Calls())
{
    Calls() = calls;
}

ScopedSystemCalls::~ScopedSystemCalls()
{
    Calls() = mPrevious;
}
} // namespace DurableSave
