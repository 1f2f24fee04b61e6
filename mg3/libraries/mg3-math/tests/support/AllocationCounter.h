#pragma once

//! Counts the heap allocations each thread makes through operator new (every form: plain, array,
//! aligned, nothrow), so that a test can show what an audio-thread call allocates. Linking this
//! support replaces the global operator new and delete of the whole test program.
namespace testsupport {
//! Allocations made by the calling thread since it started.
long ThreadAllocations();

//! The calling thread's allocations between its construction and each call of Count().
class AllocationCounter
{
public:
    AllocationCounter()
        : mStart(ThreadAllocations())
    { }

    long Count() const { return ThreadAllocations() - mStart; }

private:
    long mStart;
};
} // namespace testsupport
