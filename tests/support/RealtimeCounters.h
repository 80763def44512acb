#pragma once

namespace tolo::test
{
    /** Counts heap allocations and lock attempts made on the calling thread while an instance
        is alive. Works only in the test binary that links RealtimeCounters.cpp, which replaces
        the global allocator and wraps the pthread locking calls. */
    class ScopedRealtimeCounter
    {
    public:
        ScopedRealtimeCounter();
        ~ScopedRealtimeCounter();

        int getAllocations() const;
        int getLocks() const;

    private:
        int allocationsAtStart, locksAtStart;
    };
}
