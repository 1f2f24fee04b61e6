#include "LockCounter.h"

#include <dlfcn.h>
#include <pthread.h>

namespace {
thread_local long locks = 0;

using LockFunction = int (*)(pthread_mutex_t*);
LockFunction nextLock = nullptr;
LockFunction nextTrylock = nullptr;

// Resolved before main, while one thread runs: a lock asked for while resolving has no other
// thread to exclude, so it is granted at once.
__attribute__((constructor)) void Resolve()
{
    nextLock = reinterpret_cast<LockFunction>(dlsym(RTLD_NEXT, "pthread_mutex_lock"));
    nextTrylock = reinterpret_cast<LockFunction>(dlsym(RTLD_NEXT, "pthread_mutex_trylock"));
}
} // namespace

extern "C" int pthread_mutex_lock(pthread_mutex_t* mutex)
{
    ++locks;
    return nextLock ? nextLock(mutex) : 0;
}

extern "C" int pthread_mutex_trylock(pthread_mutex_t* mutex)
{
    ++locks;
    return nextTrylock ? nextTrylock(mutex) : 0;
}

namespace testsupport {
long ThreadLocks()
{
    return locks;
}
} // namespace testsupport
