#pragma once

namespace loom::actions {
class IActionsDispatcher;

// Base of action handlers. Remembers the dispatcher it registered with; its destruction removes its
// handlers there, so a dispatch never reaches a destroyed handler.
class Actionable
{
public:
    Actionable() = default;
    Actionable(const Actionable&) = delete;
    Actionable& operator=(const Actionable&) = delete;
    virtual ~Actionable();

    IActionsDispatcher* actionsDispatcher() const { return m_dispatcher; }
    void setActionsDispatcher(IActionsDispatcher* dispatcher) { m_dispatcher = dispatcher; }

private:
    IActionsDispatcher* m_dispatcher = nullptr;
};
} // namespace loom::actions
