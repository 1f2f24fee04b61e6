#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>

#include "brio/async/asyncable.h"
#include "brio/async/rpcport.h"

namespace brio::async {
// Runs functions later on a chosen thread (when it drains), on behalf of a receiver: a call whose
// receiver is destroyed before it runs is dropped.
class Async
{
public:
    // The call queue of one ordered pair of threads; made by the first call between them and kept
    // until the process ends.
    class QueueData : public Asyncable::IConnectable
    {
    public:
        std::thread::id sendTh;
        std::thread::id receiveTh;
        PortPair ports;

        // Receivers on whose behalf calls may run, with the identity they had when they posted.
        std::mutex mutex;
        std::map<const Asyncable*, uint64_t> receivers;

        void dropAsyncable(const Asyncable* receiver, const std::thread::id& connectedOn) override;
        // On the receiving thread, for each message.
        void run(const CallMsg& msg);

    private:
        // Held while a call for a receiver runs, so that the receiver's destruction on another
        // thread waits for it instead of freeing what it uses.
        std::recursive_mutex m_callMutex;
    };

    static void callQueue(
        const Asyncable* caller, std::function<void()> f, const std::thread::id& th = std::this_thread::get_id());

    template<typename F>
    static void call(const Asyncable* caller, F f, const std::thread::id& th = std::this_thread::get_id())
    {
        callQueue(caller, std::function<void()>(std::move(f)), th);
    }

    template<typename F, typename Arg>
    static void call(const Asyncable* caller, F f, Arg arg, const std::thread::id& th)
    {
        callQueue(
            caller, [f = std::move(f), arg = std::move(arg)]() { f(arg); }, th);
    }

    static QueueData* queueData(const std::thread::id& sendTh, const std::thread::id& receiveTh);
};
} // namespace brio::async
