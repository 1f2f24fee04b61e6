#include "NonInterferingBase.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

// The block is over-allocated; the padding before the returned address is stored in the
// eight bytes just below it, so delete can find the start again.
void* NonInterferingBase::operator new(std::size_t size, std::align_val_t alignment)
{
    const std::size_t align = std::max(static_cast<std::size_t>(alignment), sizeof(std::size_t));
    auto* block = static_cast<unsigned char*>(::operator new(size + align + sizeof(std::size_t)));
    const auto afterHeader = reinterpret_cast<std::uintptr_t>(block) + sizeof(std::size_t);
    const std::uintptr_t aligned = (afterHeader + align - 1) / align * align;
    const std::size_t padding = aligned - afterHeader;
    auto* result = reinterpret_cast<unsigned char*>(aligned);
    reinterpret_cast<std::size_t*>(result)[-1] = padding;
    return result;
}

void NonInterferingBase::operator delete(void* ptr, std::align_val_t)
{
    if (!ptr) {
        return;
    }
    auto* bytes = static_cast<unsigned char*>(ptr);
    const std::size_t padding = reinterpret_cast<std::size_t*>(bytes)[-1];
    ::operator delete(bytes - sizeof(std::size_t) - padding);
}
