#pragma once

#include <functional>

#include "brio/modularity/context.h"

namespace brio::modularity {
// Base of objects that belong to a window: tells their ContextInject members which context to use.
class Contextable
{
public:
    using Getter = std::function<ContextPtr()>;

    explicit Contextable(const ContextPtr& ctx)
        : m_ctx(ctx)
    { }
    // For objects whose context is known only once they sit in their object tree (QML, widgets).
    explicit Contextable(Getter getter)
        : m_getter(std::move(getter))
    { }
    explicit Contextable(const Contextable* parent)
        : m_parent(parent)
    { }

    virtual ~Contextable() = default;

    // Found on first need; a getter that finds nothing is asked again next time.
    const ContextPtr& iocContext() const
    {
        if (!m_ctx) {
            if (m_getter) {
                m_ctx = m_getter();
            } else if (m_parent) {
                m_ctx = m_parent->iocContext();
            }
        }
        return m_ctx;
    }

private:
    mutable ContextPtr m_ctx;
    const Contextable* m_parent = nullptr;
    Getter m_getter;
};
} // namespace brio::modularity
