#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

namespace brio::async {
// Base of every object that receives from channels or has calls queued for it. Destroying it ends
// all of its subscriptions and drops its queued calls, on every thread, before the destructor
// returns; a handler running at that moment on another thread is waited for.
//
// A class whose handlers run on another thread than the one that destroys it should call
// dropAllConnections() first in its own destructor: the base is destroyed last, after the members
// its handlers use.
class Asyncable
{
public:
    class IConnectable : public std::enable_shared_from_this<IConnectable>
    {
    public:
        virtual ~IConnectable() = default;
        virtual void dropAsyncable(const Asyncable* receiver, const std::thread::id& connectedOn) = 0;

        std::mutex asyncablesMutex;
        std::set<const Asyncable*> asyncables;
    };

    // One per connectable and thread: a receiver subscribed on two threads is connected twice, so that
    // its destruction reaches the handlers of both.
    struct Connection
    {
        std::thread::id threadId;
        IConnectable* connectable = nullptr;
        // Connectables are shared objects; a receiver outliving one finds the link expired.
        std::weak_ptr<IConnectable> link;

        bool operator<(const Connection& other) const
        {
            if (connectable != other.connectable) {
                return std::less<IConnectable*>()(connectable, other.connectable);
            }
            return threadId < other.threadId;
        }
    };

    Asyncable();
    // A copy is a new receiver: subscriptions are not copied.
    Asyncable(const Asyncable&);
    Asyncable& operator=(const Asyncable&) { return *this; }
    virtual ~Asyncable();

    void dropAllConnections();

    // Unique for the life of the process, so a queued call for a destroyed receiver is never taken
    // for one of a new receiver at the same address.
    uint64_t asyncableId() const { return m_asyncableId; }

    // The connections are changed by subscribers, which see receivers as const.
    mutable std::mutex mutex;
    mutable std::set<Connection> connections;

private:
    const uint64_t m_asyncableId;
};

void connectAsyncable(const Asyncable* receiver, Asyncable::IConnectable* connectable);

// The threads on which the receiver is connected to the connectable.
std::vector<std::thread::id> connectedThreads(const Asyncable* receiver, const Asyncable::IConnectable* connectable);
// Forgets the receiver's connection to the connectable made on `threadId`, on both sides.
void eraseConnection(const Asyncable* receiver, Asyncable::IConnectable* connectable, const std::thread::id& threadId);
} // namespace brio::async
