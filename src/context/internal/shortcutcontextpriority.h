#pragma once

#include <string>

#include "framework/shortcuts/ishortcutscontroller.h"

namespace mg::context {
// The order in which shortcut contexts win when one key sequence fits several actions:
// "project-focused" over "not-project-focused" over "project-opened" over "any"; names outside
// the list ("disabled" among them) rank above all.
class ShortcutContextPriority : public loom::shortcuts::IShortcutContextPriority
{
public:
    bool hasLowerPriorityThan(const std::string& first, const std::string& second) const;

    bool ranksBelow(const std::string& first, const std::string& second) const override
    {
        return hasLowerPriorityThan(first, second);
    }
};
} // namespace mg::context
