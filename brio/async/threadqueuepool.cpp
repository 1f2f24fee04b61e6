#include "brio/async/threadqueuepool.h"

#include <algorithm>
#include <cerrno>
#include <ctime>
#include <exception>
#include <iostream>

namespace brio::async {
constinit std::atomic<bool> asyncTerminated { false };

namespace {
constexpr int registrationTries = 100;

void sleepOneMillisecond()
{
    timespec rest { 0, 1000000 };
    while (nanosleep(&rest, &rest) == -1 && errno == EINTR) { }
}

// Only takes the entry when nobody drains it, and never tidies under a drain's feet.
void tidy(ThreadQueuePool::ThreadEntry* e)
{
    std::unique_lock lock(e->mutex, std::try_to_lock);
    if (lock.owns_lock() && e->drainDepth == 0) {
        e->takeIncoming();
        e->forgetClosedPorts();
    }
}
} // namespace

void ThreadQueuePool::ThreadEntry::takeIncoming()
{
    std::lock_guard lock(incomingMutex);
    for (auto& port : incoming) {
        ports.push_back(std::move(port));
    }
    incoming.clear();
    hasIncoming.store(false, std::memory_order_release);
}

void ThreadQueuePool::ThreadEntry::forgetClosedPorts()
{
    auto closed = std::stable_partition(ports.begin(), ports.end(), [](const PortPtr& p) { return !p->isClosed(); });
    for (auto it = closed; it != ports.end(); ++it) {
        (*it)->detach();
    }
    ports.erase(closed, ports.end());
}

ThreadQueuePool::ThreadQueuePool()
    : m_entries(AsyncConfig::maxThreadsLimit)
{ }

ThreadQueuePool::~ThreadQueuePool()
{
    // Ports are released, not drained.
    auto release = [](ThreadEntry* e) {
        for (auto& p : e->ports) {
            p->detach();
        }
        for (auto& p : e->incoming) {
            p->detach();
        }
    };
    for (auto& e : m_entries) {
        if (e) {
            release(e.get());
        }
    }
    for (auto& e : m_spilled) {
        release(e.get());
    }
}

ThreadQueuePool::ThreadEntry* ThreadQueuePool::findEntry(const std::thread::id& id)
{
    uint64_t count = m_entriesCount.load(std::memory_order_acquire);
    for (uint64_t i = 0; i < count; ++i) {
        ThreadEntry* e = m_entries.at(i).get();
        if (e && e->threadId.load(std::memory_order_acquire) == id) {
            return e;
        }
    }
    return nullptr;
}

ThreadQueuePool::ThreadEntry* ThreadQueuePool::findSpilled(const std::thread::id& id)
{
    for (auto& e : m_spilled) {
        if (e->threadId.load(std::memory_order_acquire) == id) {
            return e.get();
        }
    }
    return nullptr;
}

ThreadQueuePool::ThreadEntry* ThreadQueuePool::threadEntry(const std::thread::id& id, bool create)
{
    if (ThreadEntry* e = findEntry(id)) {
        return e;
    }
    if (m_spilledCount.load(std::memory_order_acquire) != 0) {
        std::lock_guard lock(m_mutex);
        if (ThreadEntry* e = findSpilled(id)) {
            return e;
        }
    }
    if (!create) {
        return nullptr;
    }

    std::lock_guard lock(m_mutex);
    // Two threads may register ports for the same new thread at once: look again under the lock.
    if (ThreadEntry* e = findEntry(id)) {
        return e;
    }
    if (ThreadEntry* e = findSpilled(id)) {
        return e;
    }
    uint64_t count = m_entriesCount.load(std::memory_order_relaxed);
    if (count < m_entries.size()) {
        auto entry = std::make_unique<ThreadEntry>();
        entry->threadId.store(id, std::memory_order_relaxed);
        ThreadEntry* e = entry.get();
        m_entries[count] = std::move(entry);
        m_entriesCount.store(count + 1, std::memory_order_release);
        return e;
    }

    // Hand over an entry whose thread has no ports left; an entry being drained is in use.
    for (auto& slot : m_entries) {
        ThreadEntry* e = slot.get();
        std::unique_lock entryLock(e->mutex, std::try_to_lock);
        if (!entryLock.owns_lock() || e->drainDepth != 0) {
            continue;
        }
        e->takeIncoming();
        e->forgetClosedPorts();
        if (e->ports.empty()) {
            std::lock_guard incomingLock(e->incomingMutex);
            if (e->incoming.empty()) {
                e->threadId.store(id, std::memory_order_release);
                return e;
            }
        }
    }
    return nullptr;
}

ThreadQueuePool::ThreadEntry* ThreadQueuePool::spill(const std::thread::id& id)
{
    std::lock_guard lock(m_mutex);
    if (ThreadEntry* e = findSpilled(id)) {
        return e;
    }
    auto entry = std::make_unique<ThreadEntry>();
    entry->threadId.store(id, std::memory_order_relaxed);
    ThreadEntry* e = entry.get();
    m_spilled.push_back(std::move(entry));
    m_spilledCount.store(m_spilled.size(), std::memory_order_release);
    return e;
}

void ThreadQueuePool::addPort(const std::thread::id& id, PortPtr port)
{
    if (!port || isAsyncTerminated()) {
        return;
    }
    for (int attempt = 0; attempt < registrationTries; ++attempt) {
        ThreadEntry* e = threadEntry(id, true);
        if (!e) {
            sleepOneMillisecond();
            continue;
        }
        {
            std::lock_guard lock(e->incomingMutex);
            if (e->threadId.load(std::memory_order_acquire) != id) {
                continue; // handed to another thread meanwhile; look again
            }
            e->incoming.push_back(port);
            e->hasIncoming.store(true, std::memory_order_release);
        }
        tidy(e);
        return;
    }

    // Every slot is taken by a thread that still has ports. Messages on this end would never be
    // read, so it goes to an entry outside the slots, which the thread's drain still finds.
    std::cout << "[async::queue] [error] thread queue pool exhausted, port kept aside for thread: " << id << std::endl;
    ThreadEntry* e = spill(id);
    std::lock_guard lock(e->incomingMutex);
    e->incoming.push_back(std::move(port));
    e->hasIncoming.store(true, std::memory_order_release);
}

void ThreadQueuePool::removePort(const std::thread::id& id, const PortPtr& port)
{
    if (!port) {
        return;
    }
    ThreadEntry* e = threadEntry(id, false);
    if (!e) {
        return;
    }
    // Closing is enough for the drain to skip the end at once; the list itself is trimmed when no
    // drain walks it, so a drain in progress never loses its place.
    port->close();
    tidy(e);
}

void ThreadQueuePool::drain(const std::thread::id& id)
{
    ThreadEntry* e = threadEntry(id, false);
    if (!e) {
        return;
    }
    std::unique_lock lock(e->mutex, std::try_to_lock);
    if (!lock.owns_lock() || e->threadId.load(std::memory_order_acquire) != id) {
        return;
    }
    // Only the thread owning an end may move its overflow into its ring.
    const bool ownThread = id == std::this_thread::get_id();
    std::exception_ptr firstError;

    ++e->drainDepth;
    for (size_t i = 0;; ++i) {
        if (e->hasIncoming.load(std::memory_order_acquire)) {
            e->takeIncoming();
        }
        if (i >= e->ports.size()) {
            break;
        }
        PortPtr port = e->ports[i]; // kept alive for its whole batch
        if (port->isClosed()) {
            continue;
        }
        if (ownThread) {
            port->flushOverflow();
        }
        if (port->busy) {
            continue;
        }
        port->busy = true;
        if (port->readPeer()) {
            const auto& listener = port->listener();
            if (listener) {
                const auto& batch = port->readBuffer();
                for (const CallMsg& msg : batch) {
                    try {
                        listener(msg);
                    } catch (...) {
                        if (!firstError) {
                            firstError = std::current_exception();
                        }
                    }
                }
            }
            port->clearReadBuffer();
        }
        port->busy = false;
    }
    if (--e->drainDepth == 0) {
        e->forgetClosedPorts();
    }
    lock.unlock();

    if (firstError) {
        std::rethrow_exception(firstError);
    }
}

size_t ThreadQueuePool::portCount(const std::thread::id& id)
{
    ThreadEntry* e = threadEntry(id, false);
    if (!e) {
        return 0;
    }
    std::lock_guard lock(e->mutex);
    std::lock_guard incomingLock(e->incomingMutex);
    auto open = [](const PortPtr& p) { return !p->isClosed(); };
    return std::count_if(e->ports.begin(), e->ports.end(), open)
        + std::count_if(e->incoming.begin(), e->incoming.end(), open);
}

ThreadQueuePool& threadQueuePool()
{
    struct ProcessPool : ThreadQueuePool
    {
        // Objects destroyed after the pool at exit must not reach for it.
        ~ProcessPool() { asyncTerminated.store(true, std::memory_order_release); }
    };
    static ProcessPool pool;
    return pool;
}

void registerPort(const std::thread::id& id, PortPtr port)
{
    if (!isAsyncTerminated()) {
        threadQueuePool().addPort(id, std::move(port));
    }
}

void unregisterPort(const std::thread::id& id, const PortPtr& port)
{
    if (!isAsyncTerminated()) {
        threadQueuePool().removePort(id, port);
    }
}
} // namespace brio::async
