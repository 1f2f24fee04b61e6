#pragma once

#include <string>

//! Replacing a file so that a crash or a power cut leaves the old or the new contents under its name,
//! never an empty or torn file: the new contents go to a temporary file beside the target, which is
//! synced to the disk, renamed over the target, and then the folder is synced so that the rename
//! itself survives. Any thread; each call blocks on the disk.
namespace DurableSave {
//! The system calls that a replacement makes. Tests swap in failing ones through ScopedSystemCalls.
struct SystemCalls
{
    int (*sync)(int descriptor);
    int (*rename)(const char* from, const char* to);
};

//! Where a replacement stopped.
enum class Outcome {
    Done,
    //! The temporary file could not be synced: the target is as it was.
    SyncFailed,
    //! The temporary file could not be renamed: the target is as it was.
    RenameFailed,
    //! The target holds the new contents, but the folder could not be synced: after a power cut the
    //! name may still lead to the old contents.
    FolderSyncFailed,
};

//! Creates an empty file named after the whole target path plus "." and a unique suffix, readable and
//! writable by the owner only; its path, or empty when it cannot be made.
std::string CreateTemporaryFor(const std::string& target);

//! Syncs an open file's data to the disk.
bool SyncFile(int descriptor);
//! Syncs the folder holding `path`, so that names made or changed in it last.
bool SyncFolderOf(const std::string& path);

//! Syncs the finished temporary file, renames it over the target and syncs the folder. The temporary
//! file is left where it is when the rename does not happen; removing it is the caller's.
Outcome Replace(const std::string& temporary, const std::string& target);

//! Puts other system calls in place for its lifetime; only while no save runs on another thread.
class ScopedSystemCalls
{
public:
    explicit ScopedSystemCalls(const SystemCalls& calls);
    ~ScopedSystemCalls();

    ScopedSystemCalls(const ScopedSystemCalls&) = delete;
    ScopedSystemCalls& operator=(const ScopedSystemCalls&) = delete;

private:
    SystemCalls mPrevious;
};

//! The calls in force: ::fsync and std::rename unless a test swapped them.
const SystemCalls& CurrentSystemCalls();
} // namespace DurableSave
