#include "Observer.h"

namespace Observer {

ExceptionPolicy::~ExceptionPolicy() = default;

namespace detail {

void RecordNode::Unlink() noexcept
{
    auto predecessor = prev.lock();
    // Only possible when the publisher is destroyed from inside one of its own callbacks.
    if (!predecessor) {
        return;
    }
    // The record keeps its own successor link, so a pass standing on it can still move on.
    predecessor->next = next;
    if (next) {
        next->prev = std::move(prev);
    }
}

RecordList::RecordList(ExceptionPolicy* policy, Visitor visitor)
    : m_policy(policy)
    , m_visitor(visitor)
{ }

RecordList::~RecordList() noexcept
{
    // Iterative, so that destroying a long list cannot overflow the stack.
    auto current = std::move(next);
    while (current) {
        auto successor = std::move(current->next);
        current = std::move(successor);
    }
}

Subscription RecordList::LinkRecord(std::shared_ptr<RecordNode> record)
{
    Subscription result(record);
    record->next = std::move(next);
    if (record->next) {
        record->next->prev = record;
    }
    record->prev = weak_from_this();
    next = std::move(record);
    return result;
}

bool RecordList::NotifyRecords(const void* message) const
{
    if (m_policy) {
        m_policy->BeginPublish();
    }
    bool result = false;
    // Holding the current record keeps it and its successor link alive even if its
    // callback ends its own subscription.
    auto record = next;
    while (record) {
        try {
            if (m_visitor(*record, message)) {
                result = true;
                break;
            }
        } catch (...) {
            if (m_policy && m_policy->OnCallbackFailed()) {
                result = true;
                break;
            }
        }
        record = record->next;
    }
    record.reset();
    if (m_policy) {
        m_policy->EndPublish();
    }
    return result;
}

} // namespace detail

Subscription::Subscription(Subscription&& other) noexcept
    : m_record(std::move(other.m_record))
{
    other.m_record.reset();
}

Subscription& Subscription::operator=(Subscription&& other) noexcept
{
    const bool sameRecord = !m_record.owner_before(other.m_record) && !other.m_record.owner_before(m_record);
    if (sameRecord) {
        return *this;
    }
    Release();
    m_record = std::move(other.m_record);
    other.m_record.reset();
    return *this;
}

void Subscription::Release() noexcept
{
    if (auto record = m_record.lock()) {
        record->Unlink();
    }
    m_record.reset();
}

} // namespace Observer
