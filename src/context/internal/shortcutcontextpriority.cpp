#include "context/internal/shortcutcontextpriority.h"

#include <algorithm>
#include <array>
#include <limits>

#include "framework/shortcuts/shortcutstypes.h"

using namespace mg::context;

namespace {
size_t priorityIndex(const std::string& name)
{
    // The empty entries give the empty name a place below the unknown names.
    static const std::array<std::string, 7> order { loom::shortcuts::CTX_ANY, loom::shortcuts::CTX_PROJECT_OPENED,
        loom::shortcuts::CTX_NOT_PROJECT_FOCUSED, loom::shortcuts::CTX_PROJECT_FOCUSED, "", "", "" };
    const auto it = std::find(order.begin(), order.end(), name);
    return it == order.end() ? std::numeric_limits<size_t>::max() : static_cast<size_t>(it - order.begin());
}
} // namespace

bool ShortcutContextPriority::hasLowerPriorityThan(const std::string& first, const std::string& second) const
{
    return priorityIndex(first) < priorityIndex(second);
}
