#pragma once

#include <vector>

#include "framework/actions/actiontypes.h"

namespace loom::actions {
class IActionsDispatcher;

// Base of every action client. A client may register with several dispatchers (one per window); its
// destruction unregisters it from every one of them, so no dispatch reaches a destroyed client.
class Actionable
{
public:
    Actionable() = default;
    Actionable(const Actionable&) = delete;
    Actionable& operator=(const Actionable&) = delete;
    virtual ~Actionable();

    // A client refuses actions it cannot carry out in its current state.
    virtual bool acceptsAction(const ActionCode&) const { return true; }

    bool isRegisteredWith(const IActionsDispatcher* dispatcher) const;

private:
    friend class ActionsDispatcher;

    void addDispatcher(IActionsDispatcher* dispatcher);
    void removeDispatcher(IActionsDispatcher* dispatcher);

    std::vector<IActionsDispatcher*> m_dispatchers;
};
} // namespace loom::actions
