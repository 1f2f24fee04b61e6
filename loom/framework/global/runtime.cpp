#include "runtime.h"

#include <cstring>
#include <pthread.h>

#include "brio/logger/log.h"

namespace loom::runtime {
namespace {
constexpr size_t MAX_SYSTEM_THREAD_NAME = 15;

thread_local std::string s_threadName;
thread_local std::string s_threadIdText;

std::string threadIdText(const std::thread::id& id)
{
    if (id == std::thread::id()) {
        return "thread::id of a non-executing thread";
    }
    // The id holds the pthread handle; print it as the unsigned number it is.
    static_assert(sizeof(std::thread::id) == sizeof(pthread_t));
    pthread_t handle;
    std::memcpy(&handle, &id, sizeof(handle));
    return std::to_string(static_cast<unsigned long>(handle));
}
} // namespace

std::thread::id mainThreadId()
{
    static const std::thread::id id = std::this_thread::get_id();
    return id;
}

void setThreadName(const std::string& name)
{
    s_threadName = name;

    std::string systemName = name;
    IF_ASSERT_FAILED(name.length() <= 15)
    {
        systemName = name.substr(0, MAX_SYSTEM_THREAD_NAME);
    }

    if (pthread_setname_np(pthread_self(), systemName.c_str()) != 0) {
        LOGW() << "Couldn't set thread name through pthreads";
    }
}

const std::string& threadName()
{
    if (!s_threadName.empty()) {
        return s_threadName;
    }
    if (s_threadIdText.empty()) {
        s_threadIdText = threadIdText(std::this_thread::get_id());
    }
    return s_threadIdText;
}
} // namespace loom::runtime
