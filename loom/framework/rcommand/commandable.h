#pragma once

namespace loom::rcommand {
class ICommandDispatcher;

// Base of remote-command handlers. Remembers the dispatcher it registered with; its destruction
// removes its handlers there, so a dispatch never reaches a destroyed handler.
class Commandable
{
public:
    Commandable() = default;
    Commandable(const Commandable&) = delete;
    Commandable& operator=(const Commandable&) = delete;
    virtual ~Commandable();

    ICommandDispatcher* commandDispatcher() const { return m_dispatcher; }
    void setCommandDispatcher(ICommandDispatcher* dispatcher) { m_dispatcher = dispatcher; }

private:
    ICommandDispatcher* m_dispatcher = nullptr;
};
} // namespace loom::rcommand
