#pragma once

#include "DurableSave.h"

#include <cerrno>
#include <cstdio>

#include <unistd.h>

namespace testsupport {
//! Puts system calls in place for a durable save that fail at one chosen step: the Nth sync
//! (1: the temporary file, 2: its folder) or the rename. The others do the real work.
class FailingSaveCalls
{
public:
    enum class Step {
        None,
        FileSync,
        Rename,
        FolderSync,
    };

    explicit FailingSaveCalls(Step step)
        : mScope(CallsFor(step))
    {
        sSyncs = 0;
    }

    //! Syncs asked for since this was made, failing ones included.
    static int Syncs() { return sSyncs; }

private:
    static DurableSave::SystemCalls CallsFor(Step step)
    {
        switch (step) {
        case Step::FileSync:
            return { &FailOnSync<1>, &RealRename };
        case Step::FolderSync:
            return { &FailOnSync<2>, &RealRename };
        case Step::Rename:
            return { &FailOnSync<0>, &FailingRename };
        case Step::None:
            break;
        }
        return { &FailOnSync<0>, &RealRename };
    }

    template<int Failing>
    static int FailOnSync(int descriptor)
    {
        if (++sSyncs == Failing) {
            errno = EIO;
            return -1;
        }
        return ::fsync(descriptor);
    }

    static int RealRename(const char* from, const char* to) { return std::rename(from, to); }

    static int FailingRename(const char*, const char*)
    {
        errno = EXDEV;
        return -1;
    }

    static inline int sSyncs = 0;
    DurableSave::ScopedSystemCalls mScope;
};
} // namespace testsupport
