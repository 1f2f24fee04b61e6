#pragma once

#include <cstdint>
#include <functional>

#include "brio/modularity/imoduleinterface.h"

namespace loom {
// Ids come from one counter for the whole process; 0 is never handed out.
using TickerId = uint32_t;

struct TickerEntry
{
    // In ticks; 0 and 1 both mean every tick.
    uint32_t interval = 0;
    // false: removed after its first call.
    bool repeat = true;
    std::function<void()> callback;
};

// The main thread's heartbeat: a 16 ms timer whose ticks call the registered callbacks, each at its own
// interval. Main thread only.
class ITickerProvider : public brio::modularity::IModuleGlobalInterface
{
    INTERFACE_ID(ITickerProvider)

public:
    virtual ~ITickerProvider() = default;

    virtual void start() = 0;
    virtual void stop() = 0;
    // Starts a stopped provider, or re-arms one whose timer is idle.
    virtual void ensureRunning() = 0;

    // Takes part from the next tick on.
    virtual TickerId addTicker(const TickerEntry& entry) = 0;
    // Erased at the next tick (or at the end of the current one).
    virtual void removeTicker(TickerId id) = 0;
};
} // namespace loom
