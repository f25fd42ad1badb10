#pragma once

// Counts the heap and lock calls a thread makes, for the checks that the
// audio thread never makes any. Linking CallCounter.cpp replaces the
// process's allocation functions (and, in a build without sanitizers, the C
// allocator and the pthread lock entry points), so only a test program of its
// own may link it.
namespace callcounter
{
// Whether the C allocator and the lock entry points are counted too. The
// sanitizers bring their own allocator and interceptors, so their builds
// count only the C++ operators new and delete.
bool countsCAllocatorAndLocks() noexcept;

// Counts what the constructing thread calls while it is alive; only that
// thread counts, so gtest's or JUCE's other threads cannot disturb the
// figures.
class Watch
{
public:
    Watch() noexcept;
    ~Watch();
    Watch (const Watch&) = delete;
    Watch& operator= (const Watch&) = delete;

    long allocations() const noexcept;
    long deallocations() const noexcept;
    long locks() const noexcept;

private:
    long startAllocations, startDeallocations, startLocks;
};
} // namespace callcounter
