#pragma once

#include <string>

#include "brio/modularity/imoduleinterface.h"

namespace loom::shortcuts {
// One per window: a pressed sequence becomes the one action that applies now, and is dispatched.
class IShortcutsController : public brio::modularity::IModuleContextInterface
{
    INTERFACE_ID(IShortcutsController)

public:
    virtual ~IShortcutsController() = default;

    virtual void activate(const std::string& sequence) = 0;
    virtual bool isRegistered(const std::string& sequence) const = 0;
};

// The order of shortcut contexts, given by the application; without it the controller uses its own.
class IShortcutContextPriority : public brio::modularity::IModuleContextInterface
{
    INTERFACE_ID(IShortcutContextPriority)

public:
    virtual ~IShortcutContextPriority() = default;

    virtual bool ranksBelow(const std::string& first, const std::string& second) const = 0;
};
} // namespace loom::shortcuts
