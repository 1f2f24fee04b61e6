#include "brio/async/async.h"

#include <vector>

#include "brio/async/asyncconfig.h"
#include "brio/async/threadqueuepool.h"

namespace brio::async {
namespace {
class Func : public ICallable
{
public:
    Func(std::function<void()> f, uint64_t receiverId)
        : m_func(std::move(f))
        , m_receiverId(receiverId)
    { }

    void call(void*) override
    {
        if (m_func) {
            m_func();
        }
    }

    uint64_t receiverId() const { return m_receiverId; }

private:
    std::function<void()> m_func;
    uint64_t m_receiverId = 0;
};

struct Registry
{
    ~Registry()
    {
        // Calls still queued are not run; the pool outlives the registry.
        for (const auto& qd : queues) {
            unregisterPort(qd->sendTh, qd->ports.first);
            unregisterPort(qd->receiveTh, qd->ports.second);
        }
    }

    std::mutex mutex;
    std::vector<std::shared_ptr<Async::QueueData>> queues;
};

Registry& registry()
{
    // The queue pool is made first, so it is destroyed after the registry at exit.
    threadQueuePool();
    static Registry instance;
    return instance;
}
} // namespace

void Async::QueueData::dropAsyncable(const Asyncable* receiver, const std::thread::id&)
{
    std::lock_guard callLock(m_callMutex);
    std::lock_guard lock(mutex);
    receivers.erase(receiver);
}

void Async::QueueData::run(const CallMsg& msg)
{
    if (!msg.receiver) {
        msg.call->call(nullptr);
        return;
    }
    std::lock_guard callLock(m_callMutex);
    {
        std::lock_guard lock(mutex);
        auto it = receivers.find(msg.receiver);
        // The identity check keeps a call of a destroyed receiver from running for a new receiver
        // that took its address.
        if (it == receivers.end() || it->second != static_cast<const Func*>(msg.call.get())->receiverId()) {
            return;
        }
    }
    msg.call->call(nullptr);
}

Async::QueueData* Async::queueData(const std::thread::id& sendTh, const std::thread::id& receiveTh)
{
    Registry& reg = registry();
    std::shared_ptr<QueueData> qd;
    {
        std::lock_guard lock(reg.mutex);
        for (const auto& q : reg.queues) {
            if (q->sendTh == sendTh && q->receiveTh == receiveTh) {
                return q.get();
            }
        }
        qd = std::make_shared<QueueData>();
        qd->sendTh = sendTh;
        qd->receiveTh = receiveTh;
        qd->ports = makePortPair(AsyncConfig::defaultQueueCapacity);
        std::weak_ptr<QueueData> weak = qd;
        qd->ports.second->setListener([weak](const CallMsg& msg) {
            if (std::shared_ptr<QueueData> self = weak.lock()) {
                self->run(msg);
            }
        });
        reg.queues.push_back(qd);
    }
    registerPort(sendTh, qd->ports.first);
    registerPort(receiveTh, qd->ports.second);
    return qd.get();
}

void Async::callQueue(const Asyncable* caller, std::function<void()> f, const std::thread::id& th)
{
    const uint64_t callerId = caller ? caller->asyncableId() : 0;
    auto func = std::make_shared<Func>(std::move(f), callerId);
    QueueData* qd = queueData(std::this_thread::get_id(), th);
    if (caller) {
        bool known = false;
        {
            std::lock_guard lock(qd->mutex);
            auto it = qd->receivers.find(caller);
            known = it != qd->receivers.end() && it->second == callerId;
        }
        if (!known) {
            connectAsyncable(caller, qd);
            std::lock_guard lock(qd->mutex);
            qd->receivers[caller] = callerId;
        }
    }
    CallMsg msg;
    msg.receiver = caller;
    msg.call = std::move(func);
    qd->ports.first->enqueue(std::move(msg));
}
} // namespace brio::async
