// processBlock runs on the host's real-time thread: it must not allocate, take
// a lock (the adapters already hold the callback lock around it) or enter the
// kernel. This program counts all three while processBlock runs:
//
// - allocations: the global operator new family is replaced, and so are the C
//   allocation functions (JUCE's HeapBlock calls malloc directly); both count
//   while a block runs and forward to glibc's own allocator;
// - locks: pthread_mutex_lock, the rwlock and semaphore waits are wrapped the
//   same way (JUCE's CriticalSection is a pthread mutex);
// - system calls: a perf counter on the kernel's raw_syscalls:sys_enter
//   tracepoint, opened for this thread only and enabled just around the calls,
//   counts every entry into the kernel, whatever library makes it. It needs the
//   tracing file system and permission to open perf events (root here); where
//   either is missing the test is skipped, with the reason.
//
// The sanitizer builds bring their own allocator and interceptors, so the
// replacement functions are compiled only into the plain build.

#include "PluginProcessor.h"
#include "TestSignal.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <new>
#include <string>

#include <dlfcn.h>
#include <linux/perf_event.h>
#include <pthread.h>
#include <semaphore.h>
#include <sys/ioctl.h>
#include <sys/syscall.h>
#include <unistd.h>

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
 #define OMBRIVOX_COUNT_CALLS 0
#elif defined(__has_feature)
 #if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) || __has_feature(memory_sanitizer)
  #define OMBRIVOX_COUNT_CALLS 0
 #endif
#endif
#ifndef OMBRIVOX_COUNT_CALLS
 #define OMBRIVOX_COUNT_CALLS 1
#endif

namespace
{
// Only the thread that armed the counters counts, so gtest's or JUCE's other
// threads cannot disturb the figures.
thread_local bool armed = false;
std::atomic<long> allocations { 0 };
std::atomic<long> lockCalls { 0 };

[[maybe_unused]] void noteAllocation() noexcept
{
    if (armed)
        allocations.fetch_add (1, std::memory_order_relaxed);
}

[[maybe_unused]] void noteLock() noexcept
{
    if (armed)
        lockCalls.fetch_add (1, std::memory_order_relaxed);
}
} // namespace

#if OMBRIVOX_COUNT_CALLS
template <typename Fn>
static Fn nextSymbol (const char* name)
{
    return reinterpret_cast<Fn> (dlsym (RTLD_NEXT, name));
}

extern "C"
{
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
    noteAllocation();
    return __libc_realloc (p, n);
}

void free (void* p)
{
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
    noteAllocation();
    if (alignment < sizeof (void*) || (alignment & (alignment - 1)) != 0)
        return EINVAL;
    void* p = __libc_memalign (alignment, n);
    if (p == nullptr)
        return ENOMEM;
    *out = p;
    return 0;
}

int pthread_mutex_lock (pthread_mutex_t* m)
{
    static auto real = nextSymbol<int (*) (pthread_mutex_t*)> ("pthread_mutex_lock");
    noteLock();
    return real (m);
}

int pthread_mutex_trylock (pthread_mutex_t* m)
{
    static auto real = nextSymbol<int (*) (pthread_mutex_t*)> ("pthread_mutex_trylock");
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
    noteLock();
    return real (s);
}
}

void* operator new (size_t n)
{
    noteAllocation();
    if (void* p = __libc_malloc (n == 0 ? 1 : n))
        return p;
    throw std::bad_alloc();
}

void* operator new[] (size_t n)
{
    return operator new (n);
}

void* operator new (size_t n, const std::nothrow_t&) noexcept
{
    noteAllocation();
    return __libc_malloc (n == 0 ? 1 : n);
}

void* operator new[] (size_t n, const std::nothrow_t&) noexcept
{
    return operator new (n, std::nothrow);
}

void* operator new (size_t n, std::align_val_t a)
{
    noteAllocation();
    if (void* p = __libc_memalign (static_cast<size_t> (a), n == 0 ? 1 : n))
        return p;
    throw std::bad_alloc();
}

void* operator new[] (size_t n, std::align_val_t a)
{
    return operator new (n, a);
}

void operator delete (void* p) noexcept { __libc_free (p); }
void operator delete[] (void* p) noexcept { __libc_free (p); }
void operator delete (void* p, size_t) noexcept { __libc_free (p); }
void operator delete[] (void* p, size_t) noexcept { __libc_free (p); }
void operator delete (void* p, std::align_val_t) noexcept { __libc_free (p); }
void operator delete[] (void* p, std::align_val_t) noexcept { __libc_free (p); }
void operator delete (void* p, size_t, std::align_val_t) noexcept { __libc_free (p); }
void operator delete[] (void* p, size_t, std::align_val_t) noexcept { __libc_free (p); }
#endif

namespace
{
// Counts this thread's entries into the kernel while enabled.
class SyscallCounter
{
public:
    SyscallCounter()
    {
        for (const char* root : { "/sys/kernel/tracing", "/sys/kernel/debug/tracing" })
        {
            std::ifstream idFile (std::string (root) + "/events/raw_syscalls/sys_enter/id");
            long id = -1;
            if (idFile >> id)
            {
                perf_event_attr attr {};
                attr.type = PERF_TYPE_TRACEPOINT;
                attr.size = sizeof (attr);
                attr.config = static_cast<__u64> (id);
                attr.disabled = 1;
                fd = static_cast<int> (syscall (SYS_perf_event_open, &attr, 0, -1, -1, 0));
                if (fd < 0)
                    why = std::string ("perf_event_open failed: ") + std::strerror (errno);
                return;
            }
        }
        why = "no raw_syscalls:sys_enter tracepoint (tracing file system not mounted)";
    }

    ~SyscallCounter()
    {
        if (fd >= 0)
            close (fd);
    }

    bool usable() const { return fd >= 0; }
    const std::string& reason() const { return why; }

    // Kernel entries made by fn, less the one the counter's own disabling
    // ioctl makes.
    template <typename Fn>
    long count (Fn&& fn)
    {
        ioctl (fd, PERF_EVENT_IOC_RESET, 0);
        ioctl (fd, PERF_EVENT_IOC_ENABLE, 0);
        fn();
        ioctl (fd, PERF_EVENT_IOC_DISABLE, 0);
        long long value = 0;
        if (read (fd, &value, sizeof (value)) != static_cast<ssize_t> (sizeof (value)))
            return -1;
        return static_cast<long> (value) - overhead;
    }

    void calibrate()
    {
        overhead = 0;
        overhead = count ([] {});
    }

private:
    int fd = -1;
    long overhead = 0;
    std::string why;
};

JUCE_BEGIN_IGNORE_WARNINGS_GCC_LIKE ("-Wdeprecated-declarations")
void setParam (OmbrivoxAudioProcessor& p, int index, float value) { p.setParameter (index, value); }
JUCE_END_IGNORE_WARNINGS_GCC_LIKE

// Runs blocks of every size from 1 to 4096 (the processor prepared for 512)
// through a sequence of settings, calling fn around each processBlock.
template <typename Around>
void runBlocks (Around&& around)
{
    OmbrivoxAudioProcessor p;
    p.setPlayConfigDetails (2, 2, 48000.0, 512);
    p.prepareToPlay (48000.0, 512);

    const auto input = testsignal::programme (2, 48000.0, 3.0, 5);
    juce::AudioBuffer<float> buffer (2, 4096);
    juce::MidiBuffer midi;
    constexpr int sizes[] = { 512, 1, 64, 4096, 513, 2048, 7, 0, 1000 };

    for (int setting = 0; setting < 4; ++setting)
    {
        // Settings change between blocks, outside the counted region.
        if (setting == 1)
            for (int band = 0; band < 3; ++band)
                setParam (p, OmbrivoxAudioProcessor::bandParameterIndex (OmbrivoxAudioProcessor::thresholdRow, band), 0.0f);
        if (setting == 2)
        {
            setParam (p, OmbrivoxAudioProcessor::tapeParam, 0.0f);
            setParam (p, OmbrivoxAudioProcessor::softKneeParam, 0.0f);
            p.setSolo (1, true);
        }
        if (setting == 3)
        {
            setParam (p, OmbrivoxAudioProcessor::tapeParam, 1.0f);
            setParam (p, OmbrivoxAudioProcessor::shapeParam, 0.0f);
            p.setSolo (1, false);
        }

        size_t pos = 0;
        for (int n : sizes)
        {
            buffer.setSize (2, n, false, false, true);
            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < n; ++i)
                    buffer.setSample (ch, i, input[static_cast<size_t> (ch)][(pos + static_cast<size_t> (i)) % input[0].size()]);
            pos += static_cast<size_t> (n);

            around ([&] { p.processBlock (buffer, midi); });
        }
    }
}

TEST (RealtimeSafety, ProcessBlockNeitherAllocatesNorLocks)
{
#if OMBRIVOX_COUNT_CALLS
    long blocks = 0;
    runBlocks ([&] (auto&& process) {
        allocations = 0;
        lockCalls = 0;
        armed = true;
        process();
        armed = false;
        ++blocks;
        EXPECT_EQ (allocations.load(), 0) << "block " << blocks;
        EXPECT_EQ (lockCalls.load(), 0) << "block " << blocks;
    });
#else
    GTEST_SKIP() << "the sanitizers replace the allocator; counted in the plain build";
#endif
}

#if OMBRIVOX_COUNT_CALLS
// The counters themselves must see what they are meant to see.
TEST (RealtimeSafety, CountersNoticeAllocationsAndLocks)
{
    allocations = 0;
    lockCalls = 0;
    armed = true;
    {
        juce::HeapBlock<float> block (100);
        auto* boxed = new int (3);
        delete boxed;
        juce::CriticalSection lock;
        const juce::ScopedLock sl (lock);
    }
    armed = false;
    EXPECT_GE (allocations.load(), 2);
    EXPECT_GE (lockCalls.load(), 1);
}
#endif

TEST (RealtimeSafety, ProcessBlockMakesNoSystemCall)
{
    SyscallCounter counter;
    if (! counter.usable())
        GTEST_SKIP() << counter.reason();

    counter.calibrate();
    EXPECT_GT (counter.count ([] { (void) getppid(); }), 0) << "the counter does not see system calls";

    long blocks = 0;
    runBlocks ([&] (auto&& process) {
        ++blocks;
        EXPECT_EQ (counter.count (process), 0) << "block " << blocks;
    });
}
} // namespace
