#pragma once

#include <memory>

#include "brio/modularity/contextable.h"
#include "brio/modularity/ioc.h"

namespace brio::modularity {
// An injection member: resolves its service on first use and keeps it until the container lets
// it go. Used from the thread of the object that owns it; after the first resolution an access is
// a pointer test, with no lock and no lookup.
template<class T>
class InjectBase
{
public:
    InjectBase() = default;
    explicit InjectBase(const ContextPtr& ctx)
        : m_ctx(ctx)
    { }
    explicit InjectBase(const Contextable* owner)
        : m_owner(owner)
    { }

    virtual ~InjectBase()
    {
        if (m_subscriber.unsubscribe) {
            m_subscriber.unsubscribe();
        }
    }

    const std::shared_ptr<T>& get() const
    {
        if (!m_cached) {
            doResolve();
        }
        return m_cached;
    }

    const std::shared_ptr<T>& operator()() const { return get(); }

protected:
    InjectBase(const InjectBase& other)
        : m_ctx(other.m_ctx)
        , m_owner(other.m_owner)
    { }
    InjectBase& operator=(const InjectBase&) { return *this; }

    virtual ModulesIoCBase* container() const = 0;

    ContextPtr m_ctx;
    const Contextable* m_owner = nullptr;

private:
    void doResolve() const
    {
        ModulesIoCBase* ioc = container();
        if (!ioc) {
            return;
        }

        m_cached = ioc->template resolve<T>(std::string());
        if (!m_cached) {
            return;
        }

        m_subscriber.callback = [this](const std::shared_ptr<T>& service) {
            m_cached = service;
            if (!service) {
                // The entry is gone: its subscriber ids may be handed out again to others, so
                // this closure must never run.
                m_subscriber.unsubscribe = nullptr;
            }
        };
        ioc->subscribe(&m_subscriber);
    }

    mutable std::shared_ptr<T> m_cached;
    mutable Subscriber<T> m_subscriber;
};

template<class T>
class GlobalInject : public InjectBase<T>
{
public:
    GlobalInject() = default;

    // A copy resolves on its own; the service is the same process-wide one.
    GlobalInject(const GlobalInject& other)
        : InjectBase<T>(other)
    { }
    GlobalInject& operator=(const GlobalInject&) { return *this; }

protected:
    ModulesIoCBase* container() const override { return globalIoc(); }
};

template<class T>
class ContextInject : public InjectBase<T>
{
public:
    explicit ContextInject(const ContextPtr& ctx)
        : InjectBase<T>(ctx)
    { }
    explicit ContextInject(const Contextable* owner)
        : InjectBase<T>(owner)
    { }

    // Not copyable: a copy would keep pointing at the original owner.
    ContextInject(const ContextInject&) = delete;
    ContextInject& operator=(const ContextInject&) = delete;

protected:
    ModulesIoCBase* container() const override
    {
        if (this->m_ctx) {
            return contextIoc(this->m_ctx);
        }
        if (this->m_owner) {
            return contextIoc(this->m_owner->iocContext());
        }
        return nullptr;
    }
};
} // namespace brio::modularity
