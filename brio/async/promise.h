#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <tuple>
#include <type_traits>
#include <utility>

#include "brio/async/async.h"
#include "brio/async/channel.h"

namespace brio::async {
enum class PromiseType : int {
    // The body is posted to the constructing thread and runs at its next drain, so subscriptions
    // made right after the constructor are in place before it runs.
    Posted = 0,
    // The body runs inside the constructor.
    Immediate = 1,
};

// Work that finishes later with values (resolve) or an error code and text (reject).
// Subscribers follow the receiver rules of the channels: the handler runs on the subscribing thread
// and not after the receiver is destroyed. A promise keeps its latest outcome: a subscriber that
// comes after it gets it at once, on subscription.
template<typename... T>
class Promise
{
public:
    struct Result
    {
    };

    struct Data;
    using DataPtr = std::shared_ptr<Data>;
    using Values = std::tuple<std::decay_t<T>...>;
    // Each message starts with the promise's data (keeping it alive while in flight) and the number
    // of the outcome, which tells a subscriber whether it already got that outcome on subscription.
    using ResolveChannel = ChannelImpl<DataPtr, uint64_t, T...>;
    using RejectChannel = ChannelImpl<DataPtr, uint64_t, int, std::string>;

    struct Data
    {
        std::shared_ptr<ResolveChannel> resolveChannel = std::make_shared<ResolveChannel>(ChannelOptions());
        std::shared_ptr<RejectChannel> rejectChannel;

        std::mutex mutex;
        uint64_t outcomeCount = 0;
        std::optional<Values> resolved;
        std::optional<std::pair<int, std::string>> rejected;
    };

    class Resolve
    {
    public:
        Resolve() = default;
        explicit Resolve(DataPtr data)
            : m_data(std::move(data))
        { }

        Result operator()(const T&... values) const
        {
            if (m_data) {
                uint64_t number = 0;
                {
                    std::lock_guard lock(m_data->mutex);
                    number = ++m_data->outcomeCount;
                    m_data->resolved.emplace(values...);
                    m_data->rejected.reset();
                }
                m_data->resolveChannel->send(DeliveryMode::DirectOnSameThread, m_data, number, values...);
            }
            return Result();
        }

    private:
        DataPtr m_data;
    };

    class Reject
    {
    public:
        Reject() = default;
        explicit Reject(DataPtr data)
            : m_data(std::move(data))
        { }

        Result operator()(int code, const std::string& text) const
        {
            if (m_data && m_data->rejectChannel) {
                uint64_t number = 0;
                {
                    std::lock_guard lock(m_data->mutex);
                    number = ++m_data->outcomeCount;
                    m_data->rejected.emplace(code, text);
                    m_data->resolved.reset();
                }
                m_data->rejectChannel->send(DeliveryMode::DirectOnSameThread, m_data, number, code, text);
            }
            return Result();
        }

    private:
        DataPtr m_data;
    };

    using Body = std::function<Result(Resolve)>;
    using BodyWithReject = std::function<Result(Resolve, Reject)>;

    Promise(Body body, PromiseType type)
        : m_data(std::make_shared<Data>())
    {
        start([body = std::move(body), data = m_data]() { body(Resolve(data)); }, type);
    }

    Promise(BodyWithReject body, PromiseType type)
        : m_data(makeDataWithReject())
    {
        start([body = std::move(body), data = m_data]() { body(Resolve(data), Reject(data)); }, type);
    }

    Promise(BodyWithReject body, const std::thread::id& th)
        : m_data(makeDataWithReject())
    {
        Async::call(
            nullptr, [body = std::move(body), data = m_data]() { body(Resolve(data), Reject(data)); }, th);
    }

    bool hasReject() const { return m_data->rejectChannel != nullptr; }

    Promise& onResolve(const Asyncable* receiver, std::function<void(const T&...)> handler)
    {
        std::optional<Values> late;
        {
            std::lock_guard lock(m_data->mutex);
            const uint64_t seen = m_data->outcomeCount;
            auto wrapper = [handler, seen](const DataPtr&, uint64_t number, const T&... values) {
                if (number > seen) {
                    handler(values...);
                }
            };
            if (m_data->resolveChannel->subscribe(receiver, wrapper) && m_data->resolved) {
                late = m_data->resolved;
            }
        }
        if (late) {
            std::apply(handler, *late);
        }
        return *this;
    }

    Promise& onReject(const Asyncable* receiver, std::function<void(int, const std::string&)> handler)
    {
        if (!m_data->rejectChannel) {
            return *this;
        }
        std::optional<std::pair<int, std::string>> late;
        {
            std::lock_guard lock(m_data->mutex);
            const uint64_t seen = m_data->outcomeCount;
            auto wrapper = [handler, seen](const DataPtr&, uint64_t number, int code, const std::string& text) {
                if (number > seen) {
                    handler(code, text);
                }
            };
            if (m_data->rejectChannel->subscribe(receiver, wrapper) && m_data->rejected) {
                late = m_data->rejected;
            }
        }
        if (late) {
            handler(late->first, late->second);
        }
        return *this;
    }

    // f gets this promise's values and the new promise's Resolve; a rejection passes on unchanged
    // when this promise can be rejected.
    template<typename... U>
    Promise<U...> then(const Asyncable* receiver, std::function<void(const T&..., typename Promise<U...>::Resolve)> f)
    {
        using Next = Promise<U...>;
        DataPtr data = m_data;
        if (data->rejectChannel) {
            return Next(
                [data, receiver, f](typename Next::Resolve resolve, typename Next::Reject reject) {
                    Promise self(data);
                    self.onResolve(receiver, [f, resolve](const T&... values) { f(values..., resolve); });
                    self.onReject(receiver, [reject](int code, const std::string& text) { reject(code, text); });
                    return typename Next::Result();
                },
                PromiseType::Immediate);
        }
        return Next(
            [data, receiver, f](typename Next::Resolve resolve) {
                Promise self(data);
                self.onResolve(receiver, [f, resolve](const T&... values) { f(values..., resolve); });
                return typename Next::Result();
            },
            PromiseType::Immediate);
    }

    // f gets this promise's values, g its error; both get the new promise's Resolve and Reject.
    template<typename... U>
    Promise<U...> then(const Asyncable* receiver,
        std::function<void(const T&..., typename Promise<U...>::Resolve, typename Promise<U...>::Reject)> f,
        std::function<void(int, const std::string&, typename Promise<U...>::Resolve, typename Promise<U...>::Reject)> g)
    {
        using Next = Promise<U...>;
        DataPtr data = m_data;
        return Next(
            [data, receiver, f, g](typename Next::Resolve resolve, typename Next::Reject reject) {
                Promise self(data);
                self.onResolve(receiver, [f, resolve, reject](const T&... values) { f(values..., resolve, reject); });
                self.onReject(receiver,
                    [g, resolve, reject](int code, const std::string& text) { g(code, text, resolve, reject); });
                return typename Next::Result();
            },
            PromiseType::Immediate);
    }

private:
    template<typename...>
    friend class Promise;

    explicit Promise(DataPtr data)
        : m_data(std::move(data))
    { }

    static DataPtr makeDataWithReject()
    {
        auto data = std::make_shared<Data>();
        data->rejectChannel = std::make_shared<RejectChannel>(ChannelOptions());
        return data;
    }

    static void start(std::function<void()> run, PromiseType type)
    {
        if (type == PromiseType::Posted) {
            Async::call(nullptr, std::move(run), std::this_thread::get_id());
        } else if (type == PromiseType::Immediate) {
            run();
        }
    }

    DataPtr m_data;
};
} // namespace brio::async
