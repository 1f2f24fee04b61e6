#pragma once

#include <cstdint>
#include <memory>

namespace brio::modularity {
// One top-level window. Id 0 (or an empty pointer) means no context.
struct Context
{
    uint16_t id = 0;
};

using ContextPtr = std::shared_ptr<Context>;
} // namespace brio::modularity
