#include "brio/async/asyncable.h"

#include <atomic>
#include <vector>

#include "brio/logger/log.h"

namespace brio::async {
namespace {
uint64_t nextAsyncableId()
{
    static std::atomic<uint64_t> counter { 0 };
    return counter.fetch_add(1, std::memory_order_relaxed) + 1;
}
} // namespace

Asyncable::Asyncable()
    : m_asyncableId(nextAsyncableId())
{ }

Asyncable::Asyncable(const Asyncable&)
    : m_asyncableId(nextAsyncableId())
{ }

Asyncable::~Asyncable()
{
    dropAllConnections();
}

void Asyncable::dropAllConnections()
{
    std::set<Connection> taken;
    {
        std::lock_guard lock(mutex);
        taken.swap(connections);
    }
    if (taken.empty()) {
        return;
    }
    // A connectable that is already gone has nothing left to drop; one that is alive stays alive
    // while it is told.
    std::vector<std::shared_ptr<IConnectable>> alive;
    alive.reserve(taken.size());
    for (const Connection& c : taken) {
        std::shared_ptr<IConnectable> connectable = c.link.lock();
        if (!connectable) {
            continue;
        }
        connectable->dropAsyncable(this, c.threadId);
        alive.push_back(std::move(connectable));
    }
    for (const auto& connectable : alive) {
        std::lock_guard lock(connectable->asyncablesMutex);
        connectable->asyncables.erase(this);
    }
}

void connectAsyncable(const Asyncable* receiver, Asyncable::IConnectable* connectable)
{
    if (!receiver || !connectable) {
        return;
    }
    Asyncable::Connection key;
    key.threadId = std::this_thread::get_id();
    key.connectable = connectable;
    key.link = connectable->weak_from_this();
    // A connectable that no shared pointer owns could not be told of this receiver's destruction.
    ASSERT_X(!key.link.expired());

    std::lock_guard lock(receiver->mutex);
    auto it = receiver->connections.find(key);
    if (it != receiver->connections.end()) {
        if (!it->link.expired()) {
            return;
        }
        // A connectable that died and left its address to a new one.
        receiver->connections.erase(it);
    }
    receiver->connections.insert(std::move(key));
    std::lock_guard setLock(connectable->asyncablesMutex);
    connectable->asyncables.insert(receiver);
}

std::vector<std::thread::id> connectedThreads(const Asyncable* receiver, const Asyncable::IConnectable* connectable)
{
    std::vector<std::thread::id> threads;
    if (!receiver) {
        return threads;
    }
    std::lock_guard lock(receiver->mutex);
    for (const auto& c : receiver->connections) {
        if (c.connectable == connectable) {
            threads.push_back(c.threadId);
        }
    }
    return threads;
}

void eraseConnection(const Asyncable* receiver, Asyncable::IConnectable* connectable, const std::thread::id& threadId)
{
    if (!receiver || !connectable) {
        return;
    }
    std::lock_guard lock(receiver->mutex);
    Asyncable::Connection key;
    key.threadId = threadId;
    key.connectable = connectable;
    if (receiver->connections.erase(key) == 0) {
        return;
    }
    bool stillConnected = false;
    for (const auto& c : receiver->connections) {
        if (c.connectable == connectable) {
            stillConnected = true;
            break;
        }
    }
    if (!stillConnected) {
        std::lock_guard setLock(connectable->asyncablesMutex);
        connectable->asyncables.erase(receiver);
    }
}
} // namespace brio::async
