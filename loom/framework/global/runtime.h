#pragma once

#include <string>
#include <thread>

namespace loom::runtime {
// The thread that runs the module set-up. Fixed by the first call, so the application calls it first
// thing on its main thread.
std::thread::id mainThreadId();

// Names the calling thread for the logs and for the operating system, which takes at most 15 characters;
// a longer name is cut for the system only.
void setThreadName(const std::string& name);

// The calling thread's name, or the decimal text of its id when it has none.
const std::string& threadName();
} // namespace loom::runtime
