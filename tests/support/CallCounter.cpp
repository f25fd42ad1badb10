/*
 * Replaces the C++ allocation operators and, outside sanitizer builds, the C allocator and several
 * lock functions with versions that count a call and pass it on. A thread's calls count only while
 * its thread-local flag is set: constructing a Watch notes the current totals and sets the flag,
 * its methods return the growth since then, and its destructor clears the flag. The totals are
 * shared, so threads watching at the same time add to the same figures.
 */
#include "CallCounter.h"

#include <atomic>
#include <cerrno>
#include <cstddef>
#include <cstdlib>
#include <new>

#include <dlfcn.h>
#include <pthread.h>
#include <semaphore.h>

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
 // Sanitizers put their own versions of malloc and the lock functions in place, and replacing
 // those here would get in their way.
 #define OMBRIVOX_COUNT_C_CALLS 0
#elif defined(__has_feature)
 #if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) || __has_feature(memory_sanitizer)
  // Asked in a nested #if, because a compiler without __has_feature could not parse the call.
  #define OMBRIVOX_COUNT_C_CALLS 0
 #endif
#endif
#ifndef OMBRIVOX_COUNT_C_CALLS
 #define OMBRIVOX_COUNT_C_CALLS 1
#endif

namespace
{
// Per thread, so that background threads' calls do not disturb a measurement.
thread_local bool counting = false;
std::atomic<long> allocations { 0 };
std::atomic<long> deallocations { 0 };
std::atomic<long> lockCalls { 0 };

void noteAllocation() noexcept
{
    // Relaxed order is enough, as the totals guard no other data.
    if (counting)
        allocations.fetch_add (1, std::memory_order_relaxed);
}

void noteDeallocation (void* p) noexcept
{
    // Freeing null releases nothing, so it does not count.
    if (counting && p != nullptr)
        deallocations.fetch_add (1, std::memory_order_relaxed);
}

[[maybe_unused]] void noteLock() noexcept
{
    if (counting)
        lockCalls.fetch_add (1, std::memory_order_relaxed);
}
} // namespace

#if OMBRIVOX_COUNT_C_CALLS
// The C allocator, counted too: JUCE's HeapBlock calls malloc directly. Each
// forwards to glibc's own allocator.
extern "C"
{
// Called by these names rather than looked up with dlsym, which may itself allocate and so
// re-enter malloc.
void* __libc_malloc (size_t);
void* __libc_calloc (size_t, size_t);
void* __libc_realloc (void*, size_t);
void* __libc_memalign (size_t, size_t);
void __libc_free (void*);

void* malloc (size_t n)
{
    noteAllocation();
    return __libc_malloc (n);
}

void* calloc (size_t count, size_t n)
{
    noteAllocation();
    return __libc_calloc (count, n);
}

void* realloc (void* p, size_t n)
{
    // Counts as one allocation whether the block moves or not; no deallocation is noted for the
    // old block.
    noteAllocation();
    return __libc_realloc (p, n);
}

void free (void* p)
{
    noteDeallocation (p);
    __libc_free (p);
}

void* memalign (size_t alignment, size_t n)
{
    noteAllocation();
    return __libc_memalign (alignment, n);
}

void* aligned_alloc (size_t alignment, size_t n)
{
    noteAllocation();
    return __libc_memalign (alignment, n);
}

int posix_memalign (void** out, size_t alignment, size_t n)
{
    // Noted before the checks, so a refused or failed request counts as well.
    noteAllocation();
    // The alignment must be a power of two, which has no bit in common with the number below it:
    // 32 & 31 is 0, but 24 & 23 is 16 and is refused.
    if (alignment < sizeof (void*) || (alignment & (alignment - 1)) != 0)
        return EINVAL;
    void* p = __libc_memalign (alignment, n);
    // Errors are returned, and *out stays untouched.
    if (p == nullptr)
        return ENOMEM;
    *out = p;
    return 0;
}
}

// The lock entry points (JUCE's CriticalSection is a pthread mutex), wrapped
// the same way.
template <typename Fn>
static Fn nextSymbol (const char* name)
{
    // RTLD_NEXT skips this program's own definition; a plain lookup could find the wrapper again,
    // which would then call itself without end.
    return reinterpret_cast<Fn> (dlsym (RTLD_NEXT, name));
}

extern "C"
{
int pthread_mutex_lock (pthread_mutex_t* m)
{
    // Looked up on the first call and kept for later ones.
    static auto real = nextSymbol<int (*) (pthread_mutex_t*)> ("pthread_mutex_lock");
    noteLock();
    return real (m);
}

int pthread_mutex_trylock (pthread_mutex_t* m)
{
    static auto real = nextSymbol<int (*) (pthread_mutex_t*)> ("pthread_mutex_trylock");
    // An attempt counts whether or not it gets the lock.
    noteLock();
    return real (m);
}

int pthread_rwlock_rdlock (pthread_rwlock_t* l)
{
    static auto real = nextSymbol<int (*) (pthread_rwlock_t*)> ("pthread_rwlock_rdlock");
    noteLock();
    return real (l);
}

int pthread_rwlock_wrlock (pthread_rwlock_t* l)
{
    static auto real = nextSymbol<int (*) (pthread_rwlock_t*)> ("pthread_rwlock_wrlock");
    noteLock();
    return real (l);
}

int sem_wait (sem_t* s)
{
    static auto real = nextSymbol<int (*) (sem_t*)> ("sem_wait");
    // Counted with the locks, since waiting on a semaphore can block the thread too.
    noteLock();
    return real (s);
}
}

namespace
{
void* rawAllocate (std::size_t size) noexcept { return __libc_malloc (size); }
void* rawAllocateAligned (std::size_t alignment, std::size_t size) noexcept { return __libc_memalign (alignment, size); }
// glibc's free takes blocks from both functions above, so releasing needs no alignment.
void rawFree (void* p) noexcept { __libc_free (p); }
} // namespace
#else
namespace
{
// malloc is not replaced in this build, so calling it here adds no second count.
void* rawAllocate (std::size_t size) noexcept { return std::malloc (size); }

void* rawAllocateAligned (std::size_t alignment, std::size_t size) noexcept
{
    void* p = nullptr;
    // Turns the error code into the null that allocate's callers test for.
    return posix_memalign (&p, alignment, size) == 0 ? p : nullptr;
}

void rawFree (void* p) noexcept { std::free (p); }
} // namespace
#endif

// The C++ operators, counted in every build. With the C allocator replaced
// they call glibc directly, so one new counts once.
namespace
{
void* allocate (std::size_t size, std::size_t alignment = 0) noexcept
{
    noteAllocation();
    // new must return a non-null pointer even for size 0, while malloc (0) may return null, which
    // would look like a failure.
    if (size == 0)
        size = 1;
    // malloc already aligns to max_align_t. Where that is 16, a request for 64 takes the aligned
    // path; 16, or the default 0, does not.
    return alignment > alignof (std::max_align_t) ? rawAllocateAligned (alignment, size) : rawAllocate (size);
}

void* allocateOrThrow (std::size_t size, std::size_t alignment = 0)
{
    if (void* p = allocate (size, alignment))
        return p;
    throw std::bad_alloc();
}

void release (void* p) noexcept
{
    noteDeallocation (p);
    rawFree (p);
}
} // namespace

// Every form is replaced together, so memory from any new goes back to the matching allocator. The
// nothrow forms return null on failure, the others throw.
void* operator new (std::size_t size) { return allocateOrThrow (size); }
void* operator new[] (std::size_t size) { return allocateOrThrow (size); }
void* operator new (std::size_t size, const std::nothrow_t&) noexcept { return allocate (size); }
void* operator new[] (std::size_t size, const std::nothrow_t&) noexcept { return allocate (size); }
void* operator new (std::size_t size, std::align_val_t a) { return allocateOrThrow (size, (std::size_t) a); }
void* operator new[] (std::size_t size, std::align_val_t a) { return allocateOrThrow (size, (std::size_t) a); }
void* operator new (std::size_t size, std::align_val_t a, const std::nothrow_t&) noexcept { return allocate (size, (std::size_t) a); }
void* operator new[] (std::size_t size, std::align_val_t a, const std::nothrow_t&) noexcept { return allocate (size, (std::size_t) a); }
void operator delete (void* p) noexcept { release (p); }
void operator delete[] (void* p) noexcept { release (p); }
void operator delete (void* p, std::size_t) noexcept { release (p); }
void operator delete[] (void* p, std::size_t) noexcept { release (p); }
void operator delete (void* p, const std::nothrow_t&) noexcept { release (p); }
void operator delete[] (void* p, const std::nothrow_t&) noexcept { release (p); }
void operator delete (void* p, std::align_val_t) noexcept { release (p); }
void operator delete[] (void* p, std::align_val_t) noexcept { release (p); }
void operator delete (void* p, std::size_t, std::align_val_t) noexcept { release (p); }
void operator delete[] (void* p, std::size_t, std::align_val_t) noexcept { release (p); }
void operator delete (void* p, std::align_val_t, const std::nothrow_t&) noexcept { release (p); }
void operator delete[] (void* p, std::align_val_t, const std::nothrow_t&) noexcept { release (p); }

namespace callcounter
{
// When this is false, locks() stays at 0 and direct malloc calls go unseen; only the C++ operators
// count.
bool countsCAllocatorAndLocks() noexcept { return OMBRIVOX_COUNT_C_CALLS != 0; }

Watch::Watch() noexcept
    : startAllocations (::allocations.load()), startDeallocations (::deallocations.load()), startLocks (lockCalls.load())
{
    // Set last, after the starting totals have been read.
    counting = true;
}

// The flag is a bool, not a depth: Watches on one thread must not overlap, and each must end on
// the thread that created it.
Watch::~Watch() { counting = false; }

// The leading :: picks the shared total rather than this method of the same name.
long Watch::allocations() const noexcept { return ::allocations.load() - startAllocations; }
long Watch::deallocations() const noexcept { return ::deallocations.load() - startDeallocations; }
long Watch::locks() const noexcept { return ::lockCalls.load() - startLocks; }
} // namespace callcounter
