// processBlock runs on the host's real-time thread: it must not allocate, take
// a lock (the adapters already hold the callback lock around it) or enter the
// kernel. This program counts all three while processBlock runs:
//
// - allocations and locks: the shared call counter replaces the allocation
//   functions and the lock entry points for this program and counts them
//   while a block runs;
// - system calls: a perf counter on the kernel's raw_syscalls:sys_enter
//   tracepoint, opened for this thread only and enabled just around the calls,
//   counts every entry into the kernel, whatever library makes it. It needs the
//   tracing file system and permission to open perf events (root here); where
//   either is missing the test is skipped, with the reason.

#include "CallCounter.h"
#include "ParameterAccess.h"
#include "PluginProcessor.h"
#include "TestSignal.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <string>

#include <linux/perf_event.h>
#include <sys/ioctl.h>
#include <sys/syscall.h>
#include <unistd.h>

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
            parameters::apply (p, parameters::allBands ("Threshold", 0.0f));
        if (setting == 2)
        {
            parameters::set (p, "Tape", 0.0f);
            parameters::set (p, "SoftKnee", 0.0f);
            p.setSolo (1, true);
        }
        if (setting == 3)
        {
            parameters::set (p, "Tape", 1.0f);
            parameters::set (p, "Shape", 0.0f);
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
    long blocks = 0;
    runBlocks ([&] (auto&& process) {
        callcounter::Watch watch;
        process();
        ++blocks;
        EXPECT_EQ (watch.allocations(), 0) << "block " << blocks;
        EXPECT_EQ (watch.deallocations(), 0) << "block " << blocks;
        EXPECT_EQ (watch.locks(), 0) << "block " << blocks;
    });
}

// The counters themselves must see what they are meant to see.
TEST (RealtimeSafety, CountersNoticeAllocationsAndLocks)
{
    if (! callcounter::countsCAllocatorAndLocks())
        GTEST_SKIP() << "the sanitizers replace the C allocator; counted in the plain build";

    callcounter::Watch watch;
    {
        // Through volatile pointers, so that the compiler cannot drop the
        // unused pairs of calls.
        juce::HeapBlock<float> block (100);
        float* volatile heapData = block.get();
        heapData[0] = 1.0f;
        int* volatile boxed = new int (3);
        delete boxed;
        juce::CriticalSection lock;
        const juce::ScopedLock sl (lock);
    }
    EXPECT_GE (watch.allocations(), 2);
    EXPECT_GE (watch.deallocations(), 2);
    EXPECT_GE (watch.locks(), 1);
}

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
