#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "brio/async/asyncconfig.h"
#include "brio/async/rpcport.h"

namespace brio::async {
// Keeps, for each thread, the port ends it reads. A thread receives its messages only when it drains.
class ThreadQueuePool
{
public:
    struct ThreadEntry
    {
        std::atomic<std::thread::id> threadId;
        // Held for a whole drain (recursive so listeners may drain or register again); guards `ports`.
        std::recursive_mutex mutex;
        std::vector<PortPtr> ports;
        int drainDepth = 0;

        // Registrations land here first, so a sender never waits for the receiver's drain; the drain
        // moves them into `ports` before each end it visits.
        std::mutex incomingMutex;
        std::vector<PortPtr> incoming;
        std::atomic<bool> hasIncoming { false };

        // Under `mutex`.
        void takeIncoming();
        void forgetClosedPorts();
    };

    ThreadQueuePool();
    ~ThreadQueuePool();
    ThreadQueuePool(const ThreadQueuePool&) = delete;
    ThreadQueuePool& operator=(const ThreadQueuePool&) = delete;

    ThreadEntry* threadEntry(const std::thread::id& id, bool create);

    void addPort(const std::thread::id& id, PortPtr port);
    void removePort(const std::thread::id& id, const PortPtr& port);

    // Delivers, on the calling thread, everything queued for `id`. Returns at once when another
    // thread is draining the same entry. An exception of a listener does not stop the rest of the
    // drain; the first one is rethrown once the drain is done.
    void drain(const std::thread::id& id);
    void drainCurrent() { drain(std::this_thread::get_id()); }
    void processMessages(const std::thread::id& id) { drain(id); }

    // Ports registered (or waiting to be merged) for `id` that are not closed; for diagnostics.
    size_t portCount(const std::thread::id& id);

private:
    ThreadEntry* findEntry(const std::thread::id& id);
    ThreadEntry* findSpilled(const std::thread::id& id);
    ThreadEntry* spill(const std::thread::id& id);

    std::mutex m_mutex;
    std::vector<std::unique_ptr<ThreadEntry>> m_entries;
    std::atomic<uint64_t> m_entriesCount { 0 };

    // Entries made when every slot is taken, so that a port that could not get a slot is still
    // read; looked up under `m_mutex`.
    std::vector<std::unique_ptr<ThreadEntry>> m_spilled;
    std::atomic<uint64_t> m_spilledCount { 0 };
};

ThreadQueuePool& threadQueuePool();

// Registration helpers that stay away from the process-wide pool once shutdown began, since it may
// already be gone.
void registerPort(const std::thread::id& id, PortPtr port);
void unregisterPort(const std::thread::id& id, const PortPtr& port);
} // namespace brio::async
