#pragma once

#include <functional>
#include <memory>
#include <type_traits>
#include <utility>

//! Synchronous publish and subscribe: a publisher calls its subscribers on its own thread,
//! newest subscriber first. Subscribing, unsubscribing, publishing and destroying one publisher
//! must not overlap in time; callers serialize them.
namespace Observer {

//! Lets a publisher react to failing callbacks. Without one, failures are swallowed.
class ExceptionPolicy
{
public:
    virtual ~ExceptionPolicy();
    virtual void BeginPublish() = 0;
    //! Called inside the catch of a failing callback; true stops the pass.
    virtual bool OnCallbackFailed() = 0;
    virtual void EndPublish() = 0;
};

class Subscription;

namespace detail {

struct RecordNode;

//! Whatever owns the next record: the list head or a record.
struct RecordLink
{
    std::shared_ptr<RecordNode> next;
};

struct RecordNode : RecordLink
{
    //! Leads to the list or record whose `next` owns this record.
    std::weak_ptr<RecordLink> prev;

    void Unlink() noexcept;
};

class RecordList : public RecordLink, public std::enable_shared_from_this<RecordList>
{
public:
    //! Returns true to stop the pass.
    using Visitor = bool (*)(const RecordNode& record, const void* message);

    RecordList(ExceptionPolicy* policy, Visitor visitor);
    ~RecordList() noexcept;
    RecordList(const RecordList&) = delete;
    RecordList& operator=(const RecordList&) = delete;

    Subscription LinkRecord(std::shared_ptr<RecordNode> record);
    bool NotifyRecords(const void* message) const;

private:
    ExceptionPolicy* const m_policy;
    const Visitor m_visitor;
};

} // namespace detail

//! Ends its subscription when released or destroyed. Inert once the publisher is gone.
class Subscription
{
public:
    Subscription() = default;
    Subscription(Subscription&& other) noexcept;
    Subscription& operator=(Subscription&& other) noexcept;
    Subscription(const Subscription&) = delete;
    Subscription& operator=(const Subscription&) = delete;
    ~Subscription() noexcept { Release(); }

    void Release() noexcept;

    //! Whether the subscription still refers to a live record.
    explicit operator bool() const { return !m_record.expired(); }

private:
    friend class detail::RecordList;
    explicit Subscription(std::weak_ptr<detail::RecordNode> record)
        : m_record(std::move(record))
    { }

    std::weak_ptr<detail::RecordNode> m_record;
};

//! NotifyAll true: every subscriber hears every message. Otherwise a callback returning true
//! stops the pass.
template<typename Message, bool NotifyAll = true>
class Publisher
{
public:
    using message_type = Message;
    using CallbackReturn = std::conditional_t<NotifyAll, void, bool>;
    using Callback = std::function<CallbackReturn(const Message&)>;

    struct Record : detail::RecordNode
    {
        explicit Record(Callback callback)
            : callback(std::move(callback))
        { }
        Callback callback;
    };

    template<typename Alloc = std::allocator<Record>>
    explicit Publisher(ExceptionPolicy* policy = nullptr, Alloc alloc = {})
        : m_list(std::make_shared<detail::RecordList>(policy, &Visit))
        , m_factory([alloc](Callback callback) { return std::allocate_shared<Record>(alloc, std::move(callback)); })
    { }

    Publisher(Publisher&&) = default;
    Publisher& operator=(Publisher&&) = default;

    [[nodiscard]] Subscription Subscribe(Callback callback)
    {
        return m_list->LinkRecord(m_factory(std::move(callback)));
    }

    //! The object must outlive the subscription.
    template<typename Object, typename Return, typename... Args>
    [[nodiscard]] Subscription Subscribe(Object& object, Return (Object::*callback)(Args...))
    {
        return Subscribe([&object, callback](const Message& message) -> CallbackReturn {
            return static_cast<CallbackReturn>((object.*callback)(message));
        });
    }

    //! Returns whether the pass stopped early.
    bool Publish(const Message& message) { return m_list->NotifyRecords(&message); }

private:
    static bool Visit(const detail::RecordNode& record, const void* message)
    {
        const auto& typed = static_cast<const Record&>(record);
        const auto& typedMessage = *static_cast<const Message*>(message);
        if constexpr (NotifyAll) {
            typed.callback(typedMessage);
            return false;
        } else {
            return typed.callback(typedMessage);
        }
    }

    std::shared_ptr<detail::RecordList> m_list;
    std::function<std::shared_ptr<detail::RecordNode>(Callback)> m_factory;
};

//! A message that carries nothing.
struct Message
{
};

} // namespace Observer
