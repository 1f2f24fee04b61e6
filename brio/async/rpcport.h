#pragma once

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <utility>
#include <vector>

namespace brio::async {
class Asyncable;

// A unit of work carried to another thread. What `target` means is up to the implementation.
class ICallable
{
public:
    virtual ~ICallable() = default;
    virtual void call(void* target) = 0;
    // Reusable call objects claim themselves here before a sender fills them.
    virtual bool tryAcquire() { return false; }
    virtual void release() { }
};

struct CallMsg
{
    // Identity only: the object on whose behalf the call is made, or null.
    const Asyncable* receiver = nullptr;
    std::shared_ptr<ICallable> call;
};

// One end of a connected pair. Each end writes into a ring of its own that only its peer reads
// (single producer, single consumer), and spills into an unbounded overflow while the ring is full.
// The writing side is the thread that owns the end; the reading side is whoever drains the peer's
// thread entry, one drain at a time.
template<typename Msg>
class alignas(64) RpcPort
{
public:
    using Listener = std::function<void(const Msg&)>;

    RpcPort(uint64_t capacity, uint64_t requested)
        : m_capacity(capacity)
        , m_mask(capacity - 1)
        , m_ring(capacity)
        , m_readBuffer(requested)
    { }

    RpcPort(const RpcPort&) = delete;
    RpcPort& operator=(const RpcPort&) = delete;

    uint64_t capacity() const { return m_capacity; }

    // Owning thread only. A message never overtakes an earlier one of the same end.
    void enqueue(const Msg& msg) { enqueueImpl(msg); }
    void enqueue(Msg&& msg) { enqueueImpl(std::move(msg)); }

    // Owning thread only.
    void flushOverflow()
    {
        if (!hasOverflow()) {
            return;
        }
        std::lock_guard lock(m_overflowMutex);
        moveOverflowToRing();
    }

    bool hasOverflow() const { return m_overflowCount.load(std::memory_order_acquire) != 0; }

    // Safe from any thread: the counters are atomics.
    uint64_t pendingCount() const
    {
        uint64_t tail = m_tail.load(std::memory_order_acquire);
        uint64_t head = m_head.load(std::memory_order_acquire);
        return head - tail + m_overflowCount.load(std::memory_order_acquire);
    }

    // Draining side: moves everything the peer has written into the read buffer in one batch, its
    // overflow included, so that messages of a sender that stopped sending (or ended) still arrive.
    bool readPeer()
    {
        std::shared_ptr<RpcPort> p = m_peer.lock();
        if (!p) {
            return false;
        }
        m_readBuffer.clear();
        if (!p->hasOverflow()) {
            p->takeRing(m_readBuffer);
        } else {
            // With the overflow locked the writer cannot move it into the ring, so the ring holds
            // exactly the messages older than the overflow.
            std::lock_guard lock(p->m_overflowMutex);
            p->takeRing(m_readBuffer);
            for (auto& msg : p->m_overflow) {
                m_readBuffer.push_back(std::move(msg));
            }
            p->m_overflow.clear();
            p->m_overflowCount.store(0, std::memory_order_release);
        }
        return !m_readBuffer.empty();
    }

    const std::vector<Msg>& readBuffer() const { return m_readBuffer; }
    void clearReadBuffer() { m_readBuffer.clear(); }

    // Set before the end is registered; afterwards only the draining side touches it.
    void setListener(Listener listener) { m_listener = std::move(listener); }
    const Listener& listener() const { return m_listener; }

    std::shared_ptr<RpcPort> peer() const { return m_peer.lock(); }
    void setPeer(const std::shared_ptr<RpcPort>& peer) { m_peer = peer; }

    // True while this end delivers its batch; keeps a nested drain from delivering it twice.
    bool busy = false;

    // Set by whoever takes the pair apart; the drain skips the end and the thread entry forgets it
    // when no drain is walking its list.
    bool isClosed() const { return m_closed.load(std::memory_order_acquire); }
    void close() { m_closed.store(true, std::memory_order_release); }

    // Frees the listener and what it holds; only by the thread entry that forgets this end, under
    // its lock.
    void detach()
    {
        m_listener = nullptr;
        m_readBuffer.clear();
    }

private:
    template<typename M>
    void enqueueImpl(M&& msg)
    {
        // The overflow is empty unless this thread filled it, and the reader only ever empties it,
        // so a zero count lets the common case stay lock-free.
        if (!hasOverflow()) {
            uint64_t head = m_head.load(std::memory_order_relaxed);
            // The reader's index is read again only when the ring looks full, so the writer does
            // not pull the reader's cache line on every message.
            if (head - m_cachedTail >= m_capacity) {
                m_cachedTail = m_tail.load(std::memory_order_acquire);
            }
            if (head - m_cachedTail < m_capacity) {
                m_ring[head & m_mask] = std::forward<M>(msg);
                m_head.store(head + 1, std::memory_order_release);
                return;
            }
        }
        std::lock_guard lock(m_overflowMutex);
        moveOverflowToRing();
        uint64_t head = m_head.load(std::memory_order_relaxed);
        if (m_overflow.empty() && head - m_tail.load(std::memory_order_acquire) < m_capacity) {
            m_ring[head & m_mask] = std::forward<M>(msg);
            m_head.store(head + 1, std::memory_order_release);
        } else {
            m_overflow.push_back(std::forward<M>(msg));
            m_overflowCount.store(m_overflow.size(), std::memory_order_release);
        }
    }

    // Writer side, under the overflow lock.
    void moveOverflowToRing()
    {
        uint64_t head = m_head.load(std::memory_order_relaxed);
        uint64_t tail = m_tail.load(std::memory_order_acquire);
        bool moved = false;
        while (!m_overflow.empty() && head - tail < m_capacity) {
            m_ring[head & m_mask] = std::move(m_overflow.front());
            m_overflow.pop_front();
            ++head;
            moved = true;
        }
        if (moved) {
            m_head.store(head, std::memory_order_release);
            m_overflowCount.store(m_overflow.size(), std::memory_order_release);
        }
    }

    // Reader side: appends the ring's messages to `out` and frees their slots.
    void takeRing(std::vector<Msg>& out)
    {
        uint64_t tail = m_tail.load(std::memory_order_relaxed);
        uint64_t head = m_head.load(std::memory_order_acquire);
        if (head == tail) {
            return;
        }
        uint64_t count = head - tail;
        uint64_t start = tail & m_mask;
        uint64_t firstRun = std::min<uint64_t>(count, m_capacity - start);
        out.reserve(out.size() + count);
        for (uint64_t i = 0; i < firstRun; ++i) {
            out.push_back(std::move(m_ring[start + i]));
        }
        for (uint64_t i = firstRun; i < count; ++i) {
            out.push_back(std::move(m_ring[i - firstRun]));
        }
        m_tail.store(head, std::memory_order_release);
    }

    // Weak, so a pair never keeps itself alive: each end is owned by whoever uses it (the queue that
    // writes it, the thread entry that reads it), and a drain pins the peer while it reads.
    std::weak_ptr<RpcPort> m_peer;
    uint64_t m_capacity = 1;
    uint64_t m_mask = 0;
    std::vector<Msg> m_ring;

    alignas(64) std::atomic<uint64_t> m_head { 0 };
    uint64_t m_cachedTail = 0; // the writer's copy of m_tail
    alignas(64) std::atomic<uint64_t> m_tail { 0 };

    alignas(64) std::vector<Msg> m_readBuffer;
    // Taken only when the ring is full or the overflow is not empty.
    std::mutex m_overflowMutex;
    std::deque<Msg> m_overflow;
    std::atomic<uint64_t> m_overflowCount { 0 };
    std::atomic<bool> m_closed { false };
    Listener m_listener;
};

using Port = RpcPort<CallMsg>;
using PortPtr = std::shared_ptr<Port>;

struct PortPair
{
    PortPtr first;
    PortPtr second;
};

// Smallest power of two not below n; 0 gives 1.
inline uint64_t portCapacityFor(uint64_t n)
{
    if (n <= 1) {
        return 1;
    }
    uint64_t v = n - 1;
    v |= v >> 1;
    v |= v >> 2;
    v |= v >> 4;
    v |= v >> 8;
    v |= v >> 16;
    v |= v >> 32;
    return v + 1;
}

template<typename Msg = CallMsg>
std::pair<std::shared_ptr<RpcPort<Msg>>, std::shared_ptr<RpcPort<Msg>>> makeRpcPortPair(uint64_t n)
{
    uint64_t capacity = portCapacityFor(n);
    if (capacity == 0 || capacity > std::vector<Msg>().max_size()) {
        throw std::length_error("cannot create std::vector larger than max_size()");
    }
    auto a = std::make_shared<RpcPort<Msg>>(capacity, n);
    auto b = std::make_shared<RpcPort<Msg>>(capacity, n);
    a->setPeer(b);
    b->setPeer(a);
    return { a, b };
}

inline PortPair makePortPair(uint64_t n)
{
    auto [a, b] = makeRpcPortPair<CallMsg>(n);
    return PortPair { std::move(a), std::move(b) };
}
} // namespace brio::async
