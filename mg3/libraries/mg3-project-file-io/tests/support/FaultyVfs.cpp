#include "FaultyVfs.h"

#include <sqlite3.h>

#include <cstring>
#include <mutex>

namespace testsupport {

namespace {

struct Rule
{
    std::atomic<int> nth { 0 };
    std::atomic<int> code { SQLITE_OK };
    std::atomic<int> count { 0 };
    std::atomic<int> failures { 0 };
};

struct State
{
    sqlite3_vfs* base { nullptr };
    sqlite3_vfs vfs {};
    Rule rules[FaultyVfs::OperationCount];
    std::mutex suffixMutex;
    std::string suffixes[FaultyVfs::OperationCount];
};

State& Get()
{
    static State state;
    return state;
}

struct File
{
    sqlite3_file base;
    sqlite3_file* real;
    std::string name;
};

sqlite3_file* Real(sqlite3_file* file)
{
    return reinterpret_cast<File*>(file)->real;
}

//! The code the operation fails with, or SQLITE_OK
int Check(const std::string& name, FaultyVfs::Operation operation)
{
    auto& state = Get();
    auto& rule = state.rules[operation];
    if (rule.nth <= 0)
        return SQLITE_OK;
    {
        std::lock_guard lock { state.suffixMutex };
        const auto& suffix = state.suffixes[operation];
        if (name.size() < suffix.size() || name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0)
            return SQLITE_OK;
    }
    if (++rule.count < rule.nth)
        return SQLITE_OK;
    ++rule.failures;
    return rule.code;
}

int Check(sqlite3_file* file, FaultyVfs::Operation operation)
{
    return Check(reinterpret_cast<File*>(file)->name, operation);
}

int Close(sqlite3_file* file)
{
    auto* f = reinterpret_cast<File*>(file);
    const int rc = f->real->pMethods ? f->real->pMethods->xClose(f->real) : SQLITE_OK;
    sqlite3_free(f->real);
    f->name.~basic_string();
    return rc;
}

int Read(sqlite3_file* file, void* buffer, int amount, sqlite3_int64 offset)
{
    if (const int rc = Check(file, FaultyVfs::Read))
        return rc;
    return Real(file)->pMethods->xRead(Real(file), buffer, amount, offset);
}

int Write(sqlite3_file* file, const void* buffer, int amount, sqlite3_int64 offset)
{
    if (const int rc = Check(file, FaultyVfs::Write))
        return rc;
    return Real(file)->pMethods->xWrite(Real(file), buffer, amount, offset);
}

int Truncate(sqlite3_file* file, sqlite3_int64 size)
{
    return Real(file)->pMethods->xTruncate(Real(file), size);
}

int Sync(sqlite3_file* file, int flags)
{
    if (const int rc = Check(file, FaultyVfs::Sync))
        return rc;
    return Real(file)->pMethods->xSync(Real(file), flags);
}

int FileSize(sqlite3_file* file, sqlite3_int64* size)
{
    return Real(file)->pMethods->xFileSize(Real(file), size);
}

int Lock(sqlite3_file* file, int level)
{
    return Real(file)->pMethods->xLock(Real(file), level);
}

int Unlock(sqlite3_file* file, int level)
{
    return Real(file)->pMethods->xUnlock(Real(file), level);
}

int CheckReservedLock(sqlite3_file* file, int* out)
{
    return Real(file)->pMethods->xCheckReservedLock(Real(file), out);
}

int FileControl(sqlite3_file* file, int op, void* arg)
{
    return Real(file)->pMethods->xFileControl(Real(file), op, arg);
}

int SectorSize(sqlite3_file* file)
{
    return Real(file)->pMethods->xSectorSize(Real(file));
}

int DeviceCharacteristics(sqlite3_file* file)
{
    return Real(file)->pMethods->xDeviceCharacteristics(Real(file));
}

int ShmMap(sqlite3_file* file, int page, int size, int extend, void volatile** out)
{
    return Real(file)->pMethods->xShmMap(Real(file), page, size, extend, out);
}

int ShmLock(sqlite3_file* file, int offset, int n, int flags)
{
    return Real(file)->pMethods->xShmLock(Real(file), offset, n, flags);
}

void ShmBarrier(sqlite3_file* file)
{
    Real(file)->pMethods->xShmBarrier(Real(file));
}

int ShmUnmap(sqlite3_file* file, int deleteFlag)
{
    return Real(file)->pMethods->xShmUnmap(Real(file), deleteFlag);
}

// Memory-mapped pages would bypass the read counter
int Fetch(sqlite3_file*, sqlite3_int64, int, void** out)
{
    *out = nullptr;
    return SQLITE_OK;
}

int Unfetch(sqlite3_file*, sqlite3_int64, void*)
{
    return SQLITE_OK;
}

const sqlite3_io_methods methods = { 3, Close, Read, Write, Truncate, Sync, FileSize, Lock, Unlock, CheckReservedLock,
    FileControl, SectorSize, DeviceCharacteristics, ShmMap, ShmLock, ShmBarrier, ShmUnmap, Fetch, Unfetch };

int OpenFile(sqlite3_vfs* vfs, const char* name, sqlite3_file* file, int flags, int* outFlags)
{
    auto* base = static_cast<sqlite3_vfs*>(vfs->pAppData);
    auto* f = reinterpret_cast<File*>(file);
    f->base.pMethods = nullptr;
    if (const int rc = Check(std::string { name ? name : "" }, FaultyVfs::Open))
        return rc;
    f->real = static_cast<sqlite3_file*>(sqlite3_malloc(base->szOsFile));
    if (!f->real)
        return SQLITE_NOMEM;
    std::memset(f->real, 0, base->szOsFile);
    const int rc = base->xOpen(base, name, f->real, flags, outFlags);
    if (rc != SQLITE_OK) {
        if (f->real->pMethods)
            f->real->pMethods->xClose(f->real);
        sqlite3_free(f->real);
        return rc;
    }
    new (&f->name) std::string { name ? name : "" };
    f->base.pMethods = &methods;
    return SQLITE_OK;
}

} // namespace

FaultyVfs::FaultyVfs()
{
    auto& state = Get();
    state.base = sqlite3_vfs_find(nullptr);
    state.vfs = *state.base;
    state.vfs.iVersion = state.base->iVersion;
    state.vfs.szOsFile = sizeof(File);
    state.vfs.zName = "faulty";
    state.vfs.pNext = nullptr;
    state.vfs.pAppData = state.base;
    state.vfs.xOpen = OpenFile;
    Disarm();
    sqlite3_vfs_register(&state.vfs, 1);
}

FaultyVfs::~FaultyVfs()
{
    auto& state = Get();
    sqlite3_vfs_unregister(&state.vfs);
    sqlite3_vfs_register(state.base, 1);
}

void FaultyVfs::Arm(Operation operation, int nth, int code, const std::string& suffix)
{
    auto& state = Get();
    {
        std::lock_guard lock { state.suffixMutex };
        state.suffixes[operation] = suffix;
    }
    auto& rule = state.rules[operation];
    rule.count = 0;
    rule.failures = 0;
    rule.code = code;
    rule.nth = nth;
}

void FaultyVfs::Disarm()
{
    for (auto& rule : Get().rules) {
        rule.nth = 0;
        rule.count = 0;
        rule.failures = 0;
    }
}

int FaultyVfs::Failures(Operation operation) const
{
    return Get().rules[operation].failures;
}

int FaultyVfs::Count(Operation operation) const
{
    return Get().rules[operation].count;
}

} // namespace testsupport
