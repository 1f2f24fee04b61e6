#pragma once

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "brio/async/asyncable.h"
#include "brio/async/asyncconfig.h"
#include "brio/async/rpcport.h"
#include "brio/async/threadqueuepool.h"

namespace brio::async {
struct ChannelOptions
{
    std::string name;
    uint64_t maxThreads = AsyncConfig::defaultMaxThreads;
    uint64_t queueCapacity = AsyncConfig::defaultQueueCapacity;
    bool waitPendingOnSend = AsyncConfig::defaultWaitPendingOnSend;
    bool warnIfPendingLeft = AsyncConfig::defaultWarnIfPendingLeft;
};

enum class DeliveryMode : int {
    DirectOnSameThread = 0,
    AlwaysQueued = 1,
};

namespace detail {
std::string threadIdText(const std::thread::id& id);
void reportThreadPoolExhausted(const std::string& channelName, const std::thread::id& wanted, const std::string& state);
void reportPendingLeft(const std::string& channelName);
void sleepPendingInterval();

// Waits for `done` without committing to the long sleeps at once: yields for about 50 microseconds,
// then sleeps 100, 200, 400, 800 and 1600 microseconds, checking after each step. True once `done`
// returned true.
bool waitShortly(const std::function<bool()>& done);
} // namespace detail

// The state of one channel. Every operation of a thread works on that thread's record, locked: the
// lock is uncontended except when another thread removes a receiver of this thread (and so waits for
// a delivery in progress here), hands over an idle record, or prints the state dump.
template<typename... T>
class ChannelImpl : public Asyncable::IConnectable
{
public:
    using Handler = std::function<void(T...)>;

    struct ReceiverEntry
    {
        bool enabled = true;
        const Asyncable* receiver = nullptr;
        Handler handler;
    };

    struct QueueEntry
    {
        std::thread::id receiveTh;
        PortPair ports;
    };

    // Carries one message's arguments to one receiving thread; pooled and reused.
    class ReceiverCall : public ICallable
    {
    public:
        void call(void* target) override
        {
            auto* entry = static_cast<ReceiverEntry*>(target);
            std::apply([entry](auto&... a) { entry->handler(a...); }, *args);
        }

        bool tryAcquire() override
        {
            bool expected = false;
            return busy.compare_exchange_strong(expected, true, std::memory_order_acquire, std::memory_order_relaxed);
        }

        void release() override
        {
            args.reset();
            busy.exchange(false, std::memory_order_release);
        }

        std::atomic<bool> busy { false };
        std::optional<std::tuple<std::decay_t<T>...>> args;
    };

    struct ThreadData
    {
        // Read by every sender on every send; kept apart from what the owner changes per message.
        alignas(64) std::atomic<std::thread::id> threadId;
        std::atomic<uint64_t> receiversCount { 0 };

        alignas(64) std::recursive_mutex mutex;
        // Guards `queues` against the state dump of another thread; the record's holder reads them
        // without it.
        std::mutex queuesMutex;
        std::vector<std::unique_ptr<QueueEntry>> queues;
        std::vector<std::unique_ptr<ReceiverEntry>> receivers;
        std::vector<std::unique_ptr<ReceiverEntry>> pendingAdd;
        std::vector<ReceiverEntry*> pendingRemove;
        // Lists are only reshaped at depth 0, so a nested delivery never moves entries under an
        // outer one.
        int deliveryDepth = 0;
        // Handlers replaced while a delivery may be running them; freed when it is over.
        std::vector<Handler> retiredHandlers;

        void mergePendingAdds()
        {
            for (auto& e : pendingAdd) {
                receivers.push_back(std::move(e));
            }
            pendingAdd.clear();
        }

        void applyPendingRemovals()
        {
            if (pendingRemove.empty()) {
                return;
            }
            pendingRemove.clear();
            // Lists first, destruction after: a handler's captures may end a subscription here.
            std::vector<std::unique_ptr<ReceiverEntry>> dead;
            takeDisabled(receivers, dead);
            takeDisabled(pendingAdd, dead);
            dead.clear();
        }

        static void takeDisabled(
            std::vector<std::unique_ptr<ReceiverEntry>>& list, std::vector<std::unique_ptr<ReceiverEntry>>& dead)
        {
            auto it = std::stable_partition(list.begin(), list.end(), [](const auto& e) { return e->enabled; });
            for (auto i = it; i != list.end(); ++i) {
                dead.push_back(std::move(*i));
            }
            list.erase(it, list.end());
        }

        QueueEntry* addQueue(uint64_t capacity, const std::thread::id& receiveTh, Port::Listener listener)
        {
            auto entry = std::make_unique<QueueEntry>();
            entry->receiveTh = receiveTh;
            entry->ports = makePortPair(capacity);
            entry->ports.second->setListener(std::move(listener));
            QueueEntry* q = entry.get();
            {
                std::lock_guard lock(queuesMutex);
                queues.push_back(std::move(entry));
            }
            registerPort(threadId.load(std::memory_order_relaxed), q->ports.first);
            registerPort(receiveTh, q->ports.second);
            return q;
        }

        std::vector<std::unique_ptr<QueueEntry>> takeQueues()
        {
            std::lock_guard lock(queuesMutex);
            std::vector<std::unique_ptr<QueueEntry>> taken;
            taken.swap(queues);
            return taken;
        }

        bool hasPendingMessages()
        {
            std::lock_guard lock(queuesMutex);
            for (const auto& q : queues) {
                if (q->ports.first->pendingCount() != 0) {
                    return true;
                }
            }
            return false;
        }

        std::string dump()
        {
            std::ostringstream out;
            out << "threadId: " << detail::threadIdText(threadId.load(std::memory_order_acquire)) << "\n";
            out << "receivers: " << receiversCount.load(std::memory_order_acquire) << "\n";
            std::lock_guard lock(queuesMutex);
            out << "queues: " << queues.size() << "\n";
            for (size_t i = 0; i < queues.size(); ++i) {
                out << "  " << i << ": receiveTh: " << detail::threadIdText(queues[i]->receiveTh) << "\n";
                out << "    countToSend: " << queues[i]->ports.first->pendingCount() << "\n";
            }
            return out.str();
        }
    };

    // A thread's record, locked for the caller; empty when the slot pool is exhausted.
    class Record
    {
    public:
        Record() = default;
        Record(ThreadData* td, std::unique_lock<std::recursive_mutex> lock)
            : m_td(td)
            , m_lock(std::move(lock))
        { }
        explicit operator bool() const { return m_td != nullptr; }
        ThreadData* operator->() const { return m_td; }
        ThreadData* get() const { return m_td; }
        void unlock()
        {
            m_lock.unlock();
            m_td = nullptr;
        }

    private:
        ThreadData* m_td = nullptr;
        std::unique_lock<std::recursive_mutex> m_lock;
    };

    explicit ChannelImpl(ChannelOptions options)
        : m_threads(std::min<uint64_t>(options.maxThreads, AsyncConfig::maxThreadsLimit))
        , m_callPool(options.queueCapacity)
        , m_name(std::move(options.name))
        , m_maxThreads(options.maxThreads)
        , m_queueCapacity(options.queueCapacity)
        , m_waitPendingOnSend(options.waitPendingOnSend)
        , m_warnIfPendingLeft(options.warnIfPendingLeft)
    { }

    ~ChannelImpl() override
    {
        // Nobody else can reach the channel now: senders hold a handle, deliveries and removals pin it.
        uint64_t count = m_threadsCount.load(std::memory_order_acquire);
        for (uint64_t i = 0; i < count; ++i) {
            ThreadData* td = m_threads[i].get();
            if (!td) {
                break;
            }
            auto queues = td->takeQueues();
            dropQueues(queues, td->threadId.load(std::memory_order_relaxed));
            std::vector<std::unique_ptr<ReceiverEntry>> dead;
            dead.swap(td->receivers);
            for (auto& e : td->pendingAdd) {
                dead.push_back(std::move(e));
            }
            td->pendingAdd.clear();
            td->pendingRemove.clear();
            dead.clear();
        }
        for (auto& slot : m_threads) {
            slot.reset();
        }
        m_callPool.clear();
    }

    ChannelImpl(const ChannelImpl&) = delete;
    ChannelImpl& operator=(const ChannelImpl&) = delete;

    const std::string& name() const { return m_name; }
    uint64_t threadsCount() const { return m_threadsCount.load(std::memory_order_acquire); }
    int32_t receiversTotal() const { return m_receiversTotal.load(std::memory_order_acquire); }
    uint64_t slotCount() const { return m_threads.size(); }

    void send(DeliveryMode mode, const T&... args)
    {
        if (m_receiversTotal.load(std::memory_order_acquire) <= 0) {
            return;
        }
        const std::thread::id self = std::this_thread::get_id();
        std::shared_ptr<IConnectable> keepAlive;
        std::exception_ptr error;
        std::vector<PortPtr> overflowed;
        if (Record rec = lockRecord(self, true)) {
            if (mode == DeliveryMode::DirectOnSameThread) {
                if (!rec->receivers.empty() || !rec->pendingAdd.empty()) {
                    // A handler may drop the last handle of the channel; it stays alive until the
                    // send is done.
                    keepAlive = shared_from_this();
                    error = callReceivers(rec.get(), [&](ReceiverEntry* e) { e->handler(args...); });
                }
                queueToThreads(rec.get(), false, args...);
            } else if (mode == DeliveryMode::AlwaysQueued) {
                queueToThreads(rec.get(), true, args...);
            }
            if (m_waitPendingOnSend) {
                overflowed = overflowedPorts(rec.get(), self);
            }
        }
        if (!overflowed.empty() && !waitForOverflow(overflowed) && m_warnIfPendingLeft) {
            detail::reportPendingLeft(m_name);
        }
        if (error) {
            std::rethrow_exception(error);
        }
    }

    // Returns the first exception of a local handler; the other handlers and threads still get the
    // message.
    std::exception_ptr deliver(const T&... args)
    {
        // Declared before the record, so the record's lock is released before a last reference goes.
        std::shared_ptr<IConnectable> keepAlive = shared_from_this();
        Record rec = lockRecord(std::this_thread::get_id(), true);
        if (!rec) {
            return {};
        }
        std::exception_ptr error = callReceivers(rec.get(), [&](ReceiverEntry* e) { e->handler(args...); });
        queueToThreads(rec.get(), false, args...);
        return error;
    }

    void deliverQueued(const T&... args)
    {
        Record rec = lockRecord(std::this_thread::get_id(), true);
        if (rec) {
            queueToThreads(rec.get(), true, args...);
        }
    }

    // Waits, a bounded number of rounds, until this thread's overflowed messages have gone into the
    // rings (or were taken by their receivers). Runs without the record lock, so removals aimed at
    // this thread are not held up.
    bool deliverPending()
    {
        const std::thread::id self = std::this_thread::get_id();
        std::vector<PortPtr> overflowed;
        if (Record rec = lockRecord(self, true)) {
            overflowed = overflowedPorts(rec.get(), self);
        }
        return overflowed.empty() || waitForOverflow(overflowed);
    }

    // Pooled calls travel without a reference count of their own: the pool owns them, and a message
    // is only ever opened while its channel is pinned, so no count bounces between the threads.
    std::shared_ptr<ReceiverCall> acquireCall()
    {
        uint64_t k = m_callPoolCount.load(std::memory_order_acquire);
        if (k != 0) {
            // Calls come back in about the order they went out, so the one after the last taken is
            // the likeliest free; when the first few probes are busy the whole pool usually is.
            const uint64_t probes = std::min<uint64_t>(k, 8);
            uint64_t start = m_callHint.load(std::memory_order_relaxed) % k;
            for (uint64_t n = 0; n < probes; ++n) {
                uint64_t i = (start + n) % k;
                ReceiverCall* c = m_callPool[i].get();
                if (!c->busy.load(std::memory_order_relaxed) && c->tryAcquire()) {
                    m_callHint.store(i + 1, std::memory_order_relaxed);
                    return unowned(c);
                }
            }
        }
        {
            std::lock_guard lock(m_callPoolMutex);
            uint64_t n = m_callPoolCount.load(std::memory_order_relaxed);
            if (n < m_callPool.size()) {
                auto c = std::make_shared<ReceiverCall>();
                c->busy.store(true, std::memory_order_relaxed);
                m_callPool[n] = c;
                m_callPoolCount.store(n + 1, std::memory_order_release);
                return unowned(c.get());
            }
        }
        // Pool full: a one-off call, freed with the last message holding it.
        auto c = std::make_shared<ReceiverCall>();
        c->busy.store(true, std::memory_order_relaxed);
        return c;
    }

    // Returns true when a new entry was added (false when the receiver already had one here, or the
    // thread could not get a record).
    bool subscribe(const Asyncable* receiver, Handler handler, bool replace = false)
    {
        Record rec = lockRecord(std::this_thread::get_id(), true);
        if (!rec) {
            return false;
        }
        if (receiver) {
            if (ReceiverEntry* e = findEntry(rec.get(), receiver)) {
                if (replace) {
                    if (rec->deliveryDepth > 0) {
                        rec->retiredHandlers.push_back(std::move(e->handler));
                    }
                    e->handler = std::move(handler);
                }
                return false;
            }
        }
        auto entry = std::make_unique<ReceiverEntry>();
        entry->receiver = receiver;
        entry->handler = std::move(handler);
        if (receiver) {
            connectAsyncable(receiver, this);
        }
        rec->pendingAdd.push_back(std::move(entry));
        rec->receiversCount.fetch_add(1, std::memory_order_acq_rel);
        m_receiversTotal.fetch_add(1, std::memory_order_acq_rel);
        return true;
    }

    void unsubscribe(const Asyncable* receiver)
    {
        for (const std::thread::id& th : connectedThreads(receiver, this)) {
            disconnect(receiver, th);
        }
    }

    // Ends the receiver's handlers on `threadId`. Done at once from any thread: when another thread
    // runs a delivery there, this waits for it, so no handler of the receiver runs after return.
    void disconnect(const Asyncable* receiver, const std::thread::id& threadId)
    {
        if (!receiver) {
            return;
        }
        eraseConnection(receiver, this, threadId);
        removeReceiver(receiver, threadId);
    }

    void dropAsyncable(const Asyncable* receiver, const std::thread::id& connectedOn) override
    {
        disconnect(receiver, connectedOn);
    }

    std::string dumpState()
    {
        std::ostringstream out;
        uint64_t count = m_threadsCount.load(std::memory_order_acquire);
        out << "use threads: " << count << "\n";
        for (uint64_t i = 0; i < count; ++i) {
            ThreadData* td = m_threads[i].get();
            if (td) {
                out << "  " << i << ": " << td->dump() << "\n";
            }
        }
        return out.str();
    }

    // Finds the record of `id` and locks it; with `create`, claims a slot for it when it has none.
    Record lockRecord(const std::thread::id& id, bool create)
    {
        for (;;) {
            ThreadData* td = findSlot(id);
            if (!td) {
                break;
            }
            std::unique_lock lock(td->mutex);
            if (td->threadId.load(std::memory_order_acquire) == id) {
                return Record(td, std::move(lock));
            }
            // Handed to another thread between the look-up and the lock.
        }
        if (!create) {
            return {};
        }
        return claimSlot(id);
    }

private:
    static std::shared_ptr<ReceiverCall> unowned(ReceiverCall* call)
    {
        return std::shared_ptr<ReceiverCall>(std::shared_ptr<ReceiverCall>(), call);
    }

    static std::vector<PortPtr> overflowedPorts(ThreadData* td, const std::thread::id& self)
    {
        std::vector<PortPtr> ports;
        for (const auto& q : td->queues) {
            if (q->receiveTh != self && q->ports.first->hasOverflow()) {
                ports.push_back(q->ports.first);
            }
        }
        return ports;
    }

    static bool waitForOverflow(const std::vector<PortPtr>& ports)
    {
        uint64_t rounds = 0;
        for (const PortPtr& port : ports) {
            // A draining receiver frees the ring (or takes the overflow) within microseconds, or a
            // little later when it was preempted; only a receiver that does not drain at all costs
            // the full rounds.
            if (detail::waitShortly([&port] {
                    port->flushOverflow();
                    return !port->hasOverflow();
                })) {
                continue;
            }
            while (port->hasOverflow()) {
                detail::sleepPendingInterval();
                port->flushOverflow();
                if (++rounds == AsyncConfig::pendingWaitRounds) {
                    return false;
                }
            }
        }
        return true;
    }

    ThreadData* findSlot(const std::thread::id& id) const
    {
        uint64_t count = m_threadsCount.load(std::memory_order_acquire);
        for (uint64_t i = 0; i < count; ++i) {
            ThreadData* td = m_threads.at(i).get();
            if (td && td->threadId.load(std::memory_order_acquire) == id) {
                return td;
            }
        }
        return nullptr;
    }

    Record claimSlot(const std::thread::id& id)
    {
        {
            std::lock_guard lock(m_slotMutex);
            uint64_t n = m_threadsCount.load(std::memory_order_relaxed);
            if (n < m_threads.size()) {
                auto td = std::make_unique<ThreadData>();
                td->threadId.store(id, std::memory_order_relaxed);
                ThreadData* raw = td.get();
                std::unique_lock recordLock(raw->mutex);
                m_threads[n] = std::move(td);
                m_threadsCount.store(n + 1, std::memory_order_release);
                return Record(raw, std::move(recordLock));
            }
        }

        std::lock_guard reuseLock(m_reuseMutex);
        uint64_t count = m_threadsCount.load(std::memory_order_acquire);
        for (uint64_t i = 0; i < count; ++i) {
            ThreadData* td = m_threads[i].get();
            // A record whose lock is held is in use by its thread (or being worked on), so not idle.
            std::unique_lock recordLock(td->mutex, std::try_to_lock);
            if (!recordLock.owns_lock() || td->deliveryDepth != 0) {
                continue;
            }
            if (td->receiversCount.load(std::memory_order_acquire) != 0 || td->hasPendingMessages()) {
                continue;
            }
            const std::thread::id previous = td->threadId.load(std::memory_order_relaxed);
            td->threadId.store(id, std::memory_order_release);
            auto queues = td->takeQueues();
            dropQueues(queues, previous);
            td->applyPendingRemovals();
            td->pendingRemove.clear();
            return Record(td, std::move(recordLock));
        }

        detail::reportThreadPoolExhausted(m_name, id, dumpState());
        return {};
    }

    static void dropQueues(std::vector<std::unique_ptr<QueueEntry>>& queues, const std::thread::id& sender)
    {
        // Closing stops deliveries at once even after shutdown; unregistering lets the thread entries
        // forget the ends.
        for (auto& q : queues) {
            q->ports.first->close();
            q->ports.second->close();
            unregisterPort(sender, q->ports.first);
            unregisterPort(q->receiveTh, q->ports.second);
        }
        queues.clear();
    }

    static ReceiverEntry* findEntry(ThreadData* td, const Asyncable* receiver)
    {
        for (auto& e : td->receivers) {
            if (e->receiver == receiver) {
                return e.get();
            }
        }
        for (auto& e : td->pendingAdd) {
            if (e->receiver == receiver) {
                return e.get();
            }
        }
        return nullptr;
    }

    template<typename Fn>
    std::exception_ptr callReceivers(ThreadData* td, Fn&& fn)
    {
        if (td->deliveryDepth == 0) {
            td->mergePendingAdds();
            td->applyPendingRemovals();
        }
        ++td->deliveryDepth;
        std::exception_ptr error;
        // Handlers added meanwhile wait in pendingAdd; removed ones are only disabled.
        for (size_t i = 0, n = td->receivers.size(); i < n; ++i) {
            ReceiverEntry* e = td->receivers[i].get();
            if (!e->enabled) {
                continue;
            }
            try {
                fn(e);
            } catch (...) {
                if (!error) {
                    error = std::current_exception();
                }
            }
        }
        if (--td->deliveryDepth == 0) {
            td->applyPendingRemovals();
            td->mergePendingAdds();
            std::vector<Handler> retired;
            retired.swap(td->retiredHandlers);
        }
        return error;
    }

    void queueToThreads(ThreadData* sender, bool includeSelf, const T&... args)
    {
        for (uint64_t n = 0; n < m_threadsCount.load(std::memory_order_acquire); ++n) {
            ThreadData* slot = m_threads.at(n).get();
            if (!slot) {
                break;
            }
            if ((slot == sender && !includeSelf) || slot->receiversCount.load(std::memory_order_acquire) == 0) {
                continue;
            }
            std::shared_ptr<ReceiverCall> call = acquireCall();
            call->args.emplace(args...);
            CallMsg msg;
            msg.call = std::move(call);
            sendToQueue(sender, slot->threadId.load(std::memory_order_acquire), std::move(msg));
        }
    }

    void sendToQueue(ThreadData* sender, const std::thread::id& receiveTh, CallMsg&& msg)
    {
        QueueEntry* queue = nullptr;
        for (const auto& q : sender->queues) {
            if (q->receiveTh == receiveTh) {
                queue = q.get();
                break;
            }
        }
        if (!queue) {
            queue = sender->addQueue(m_queueCapacity, receiveTh, makeListener());
        }
        queue->ports.first->enqueue(std::move(msg));
    }

    Port::Listener makeListener()
    {
        std::weak_ptr<IConnectable> weak = weak_from_this();
        return [weak](const CallMsg& msg) {
            // A channel destroyed meanwhile drops its messages; a live one stays alive for the delivery.
            std::shared_ptr<IConnectable> self = weak.lock();
            if (self) {
                static_cast<ChannelImpl*>(self.get())->deliverFromQueue(msg);
            }
        };
    }

    void deliverFromQueue(const CallMsg& msg)
    {
        struct ReleaseAtEnd
        {
            ICallable* call;
            ~ReleaseAtEnd() { call->release(); }
        } releaseAtEnd { msg.call.get() };

        Record rec = lockRecord(std::this_thread::get_id(), true);
        if (!rec) {
            return;
        }
        std::exception_ptr error = callReceivers(rec.get(), [&](ReceiverEntry* e) { msg.call->call(e); });
        rec.unlock();
        if (error) {
            std::rethrow_exception(error);
        }
    }

    void removeReceiver(const Asyncable* receiver, const std::thread::id& threadId)
    {
        Record rec = lockRecord(threadId, false);
        if (!rec) {
            return;
        }
        ReceiverEntry* e = findEntry(rec.get(), receiver);
        if (!e || !e->enabled) {
            return;
        }
        e->enabled = false;
        e->receiver = nullptr;
        rec->receiversCount.fetch_sub(1, std::memory_order_acq_rel);
        m_receiversTotal.fetch_sub(1, std::memory_order_acq_rel);
        rec->pendingRemove.push_back(e);
        // Outside a delivery the entry goes now: nothing else would free it (and what its handler
        // holds) until this thread's next delivery on the channel.
        if (rec->deliveryDepth == 0) {
            rec->applyPendingRemovals();
        }
    }

    // Read on every operation by every thread; written only when a slot or pool entry is filled or a
    // subscription changes.
    alignas(64) std::atomic<uint64_t> m_threadsCount { 0 };
    std::vector<std::unique_ptr<ThreadData>> m_threads;
    std::atomic<uint64_t> m_callPoolCount { 0 };
    std::vector<std::shared_ptr<ReceiverCall>> m_callPool;
    std::atomic<int32_t> m_receiversTotal { 0 };
    std::string m_name;
    uint64_t m_maxThreads = AsyncConfig::defaultMaxThreads;
    uint64_t m_queueCapacity = AsyncConfig::defaultQueueCapacity;
    bool m_waitPendingOnSend = AsyncConfig::defaultWaitPendingOnSend;
    bool m_warnIfPendingLeft = AsyncConfig::defaultWarnIfPendingLeft;

    // Written by senders.
    alignas(64) std::atomic<uint64_t> m_callHint { 0 };

    alignas(64) std::mutex m_slotMutex;
    std::mutex m_callPoolMutex;
    std::mutex m_reuseMutex;
};

// A typed publisher. Copies of a handle are the same channel.
template<typename... T>
class Channel
{
public:
    using Impl = ChannelImpl<T...>;
    using Handler = typename Impl::Handler;

    Channel()
        : Channel(ChannelOptions())
    { }

    explicit Channel(ChannelOptions options)
        : m_data(std::make_shared<Data>(std::move(options)))
    { }

    void send(const T&... args) { send(DeliveryMode::DirectOnSameThread, args...); }

    void send(DeliveryMode mode, const T&... args) { m_data->main->send(mode, args...); }

    // Runs `handler` on the calling thread. A receiver subscribed twice on one thread keeps its first
    // handler, unless `replace` is set.
    void subscribe(const Asyncable* receiver, Handler handler, bool replace = false)
    {
        m_data->main->subscribe(receiver, std::move(handler), replace);
    }

    void onReceive(const Asyncable* receiver, Handler handler, bool replace = false)
    {
        subscribe(receiver, std::move(handler), replace);
    }

    void unsubscribe(const Asyncable* receiver)
    {
        m_data->main->unsubscribe(receiver);
        if (std::shared_ptr<ChannelImpl<>> closed = closedChannel(false)) {
            closed->unsubscribe(receiver);
        }
    }

    void subscribeClosed(const Asyncable* receiver, std::function<void()> handler)
    {
        closedChannel(true)->subscribe(receiver, std::move(handler), false);
    }

    const std::string& name() const { return m_data->main->name(); }
    Impl& impl() const { return *m_data->main; }

private:
    struct Data
    {
        explicit Data(ChannelOptions options)
            : main(std::make_shared<Impl>(std::move(options)))
        { }

        ~Data()
        {
            closed.reset();
            main.reset();
        }

        std::shared_ptr<Impl> main;
        std::mutex closedMutex;
        std::shared_ptr<ChannelImpl<>> closed;
    };

    std::shared_ptr<ChannelImpl<>> closedChannel(bool create) const
    {
        std::lock_guard lock(m_data->closedMutex);
        if (!m_data->closed && create) {
            ChannelOptions options;
            options.maxThreads = std::min<uint64_t>(m_data->main->slotCount(), AsyncConfig::maxThreadsLimit);
            m_data->closed = std::make_shared<ChannelImpl<>>(std::move(options));
        }
        return m_data->closed;
    }

    std::shared_ptr<Data> m_data;
};

using Notification = Channel<>;
} // namespace brio::async
