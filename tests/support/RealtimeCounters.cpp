/*
 * Counts heap allocations and lock calls made on one thread while a ScopedRealtimeCounter is
 * alive. It replaces every global operator new and delete, and wraps five pthread lock functions
 * so each call goes through countLock first. The tallies are thread_local, so work on other
 * threads never shows in a counter. The tallies only grow, and a counter reports the difference
 * from the values it saw at construction.
 */
#include "RealtimeCounters.h"
#include <cstdlib>
#include <new>
#include <pthread.h>

namespace
{
    thread_local bool counting = false;
    thread_local int allocations = 0;
    thread_local int locks = 0;

    void* allocate (std::size_t size)
    {
        if (counting)
            ++allocations;

        // Asking for at least one byte keeps a zero-size new from throwing, since malloc (0) may
        // return null.
        if (auto* p = std::malloc (size == 0 ? 1 : size))
            return p;

        throw std::bad_alloc();
    }

    void* allocateAligned (std::size_t size, std::align_val_t alignment)
    {
        if (counting)
            ++allocations;

        const auto align = static_cast<std::size_t> (alignment);
        // aligned_alloc wants the size rounded up to a multiple of the alignment. For example, 100
        // bytes at 64 alignment requests 128.
        if (auto* p = std::aligned_alloc (align, (size + align - 1) / align * align))
            return p;

        throw std::bad_alloc();
    }

    void countLock()
    {
        if (counting)
            ++locks;
    }
}

void* operator new (std::size_t size) { return allocate (size); }
void* operator new[] (std::size_t size) { return allocate (size); }
// The nothrow forms turn the bad_alloc from allocate into a null pointer.
void* operator new (std::size_t size, const std::nothrow_t&) noexcept
{
    try
    {
        return allocate (size);
    }
    catch (...)
    {
        return nullptr;
    }
}
void* operator new[] (std::size_t size, const std::nothrow_t&) noexcept
{
    try
    {
        return allocate (size);
    }
    catch (...)
    {
        return nullptr;
    }
}
void* operator new (std::size_t size, std::align_val_t a) { return allocateAligned (size, a); }
void* operator new[] (std::size_t size, std::align_val_t a) { return allocateAligned (size, a); }
// free releases memory from both malloc and aligned_alloc, so every delete form shares it and
// ignores the size and alignment.
void operator delete (void* p) noexcept { std::free (p); }
void operator delete[] (void* p) noexcept { std::free (p); }
void operator delete (void* p, std::size_t) noexcept { std::free (p); }
void operator delete[] (void* p, std::size_t) noexcept { std::free (p); }
void operator delete (void* p, std::align_val_t) noexcept { std::free (p); }
void operator delete[] (void* p, std::align_val_t) noexcept { std::free (p); }
void operator delete (void* p, std::size_t, std::align_val_t) noexcept { std::free (p); }
void operator delete[] (void* p, std::size_t, std::align_val_t) noexcept { std::free (p); }

// The linker routes every call to these in the test binary and the shared code here.
extern "C"
{
    int __real_pthread_mutex_lock (pthread_mutex_t*);
    int __real_pthread_mutex_trylock (pthread_mutex_t*);
    int __real_pthread_rwlock_rdlock (pthread_rwlock_t*);
    int __real_pthread_rwlock_wrlock (pthread_rwlock_t*);
    int __real_pthread_cond_wait (pthread_cond_t*, pthread_mutex_t*);

    // Counts the call and then forwards to the real function, passing its result back unchanged.
    // Each wrapper below does the same.
    int __wrap_pthread_mutex_lock (pthread_mutex_t* m)
    {
        countLock();
        return __real_pthread_mutex_lock (m);
    }
    int __wrap_pthread_mutex_trylock (pthread_mutex_t* m)
    {
        countLock();
        return __real_pthread_mutex_trylock (m);
    }
    int __wrap_pthread_rwlock_rdlock (pthread_rwlock_t* l)
    {
        countLock();
        return __real_pthread_rwlock_rdlock (l);
    }
    int __wrap_pthread_rwlock_wrlock (pthread_rwlock_t* l)
    {
        countLock();
        return __real_pthread_rwlock_wrlock (l);
    }
    int __wrap_pthread_cond_wait (pthread_cond_t* c, pthread_mutex_t* m)
    {
        countLock();
        return __real_pthread_cond_wait (c, m);
    }
}

namespace tolo::test
{
    // The baselines are read before counting starts, so an allocation made by this constructor is
    // not counted.
    ScopedRealtimeCounter::ScopedRealtimeCounter()
        : allocationsAtStart (allocations), locksAtStart (locks)
    {
        counting = true;
    }

    ScopedRealtimeCounter::~ScopedRealtimeCounter()
    {
        counting = false;
    }

    int ScopedRealtimeCounter::getAllocations() const { return allocations - allocationsAtStart; }
    int ScopedRealtimeCounter::getLocks() const { return locks - locksAtStart; }
}
