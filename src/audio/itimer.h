#pragma once

#include <chrono>
#include <functional>

namespace mg {
// A timer owned by the thread that makes it: its callbacks run on that thread's event loop, and start
// and stop are called there.
class ITimer
{
public:
    using Callback = std::function<void()>;

    virtual ~ITimer() = default;

    // Adds one more callback; earlier ones stay and run first. The callback must not be empty.
    virtual void setCallback(Callback callback) = 0;
    virtual void setInterval(const std::chrono::milliseconds& interval) = 0;
    virtual void setSingleShot(bool singleShot) = 0;
    // Starts the timer, or restarts a running one with a full interval.
    virtual void start() = 0;
    virtual void stop() = 0;
};
} // namespace mg
