#pragma once

namespace testsupport {
//! Mutex locks (pthread_mutex_lock and trylock) the calling thread has made since it started.
//! Linking this support interposes the two calls for the whole test program.
long ThreadLocks();
} // namespace testsupport
