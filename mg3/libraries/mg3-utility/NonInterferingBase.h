#pragma once

#include <cstddef>
#include <new>

//! Gives derived classes allocations aligned as their type requires, for objects that threads
//! share and that must not share cache lines with their neighbours.
struct NonInterferingBase
{
    static void* operator new(std::size_t size, std::align_val_t alignment);
    static void operator delete(void* ptr, std::align_val_t alignment);
};

//! The cache-line size the shared objects are aligned to.
inline constexpr std::size_t NonInterferenceAlignment = 64;
