// The audio thread must never reach the heap. This program replaces the global
// allocation functions and counts every call made by the test's own thread
// while a block, or a host's automation between blocks, is being handled.

#include "EngineTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

namespace
{
thread_local bool counting = false;
std::atomic<long> allocations { 0 };
std::atomic<long> deallocations { 0 };

void* allocate (std::size_t size, std::size_t alignment = 0)
{
    if (counting)
        allocations.fetch_add (1);

    if (size == 0)
        size = 1;

    void* p = nullptr;
    if (alignment > alignof (std::max_align_t))
    {
        if (posix_memalign (&p, alignment, size) != 0)
            p = nullptr;
    }
    else
    {
        p = std::malloc (size);
    }
    return p;
}

void release (void* p) noexcept
{
    if (p == nullptr)
        return;
    if (counting)
        deallocations.fetch_add (1);
    std::free (p);
}

void* allocateOrThrow (std::size_t size, std::size_t alignment = 0)
{
    if (void* p = allocate (size, alignment))
        return p;
    throw std::bad_alloc();
}
} // namespace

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

namespace
{
using namespace enginetest;

// Counts the heap calls of everything run inside it on this thread.
struct HeapWatch
{
    long startAllocations, startDeallocations;
    HeapWatch() : startAllocations (allocations.load()), startDeallocations (deallocations.load()) { counting = true; }
    ~HeapWatch() { counting = false; }
    long allocated() const { return allocations.load() - startAllocations; }
    long freed() const { return deallocations.load() - startDeallocations; }
};

// Buffers of every size the tests use, made before any counting starts.
struct Buffers
{
    std::vector<std::unique_ptr<juce::AudioBuffer<float>>> list;
    juce::MidiBuffer midi;

    juce::AudioBuffer<float>& make (int channels, int samples)
    {
        list.push_back (std::make_unique<juce::AudioBuffer<float>> (channels, samples));
        Noise noise ((uint32_t) list.size());
        for (int ch = 0; ch < channels; ++ch)
            for (int i = 0; i < samples; ++i)
                list.back()->setSample (ch, i, 0.7f * noise.next());
        return *list.back();
    }
};

TEST (NoAllocation, HeapReplacementIsActive)
{
    HeapWatch watch;
    int* volatile p = new int (3);
    delete p;
    EXPECT_EQ (watch.allocated(), 1);
    EXPECT_EQ (watch.freed(), 1);
}

TEST (NoAllocation, ProcessBlockOfAnySize)
{
    OmbrivoxAudioProcessor processor;
    prepare (processor, 2, 44100.0, 256);

    Buffers buffers;
    std::vector<juce::AudioBuffer<float>*> blocks;
    for (const int n : { 256, 0, 1, 100, 1000, 256 * 4 + 3, 4096 })
        blocks.push_back (&buffers.make (2, n));
    auto& mono = buffers.make (1, 300);

    HeapWatch watch;
    for (int round = 0; round < 20; ++round)
    {
        for (auto* b : blocks)
            processor.processBlock (*b, buffers.midi);
        processor.processBlock (mono, buffers.midi);
    }
    EXPECT_EQ (watch.allocated(), 0);
    EXPECT_EQ (watch.freed(), 0);
}

TEST (NoAllocation, TapeToggledOnTheAudioThreadBetweenBlocks)
{
    // Prepared with Tape off too: the first switch-on then happens on the audio thread.
    for (const float tapeAtPrepare : { 1.0f, 0.0f })
    {
        OmbrivoxAudioProcessor processor;
        setParam (processor, OmbrivoxAudioProcessor::tapeParam, tapeAtPrepare);
        prepare (processor, 2, 48000.0, 512);
        Buffers buffers;
        auto& block = buffers.make (2, 512);

        HeapWatch watch;
        const float values[] = { 1.0f, 0.0f, 1.0f, 1.0f, 0.3f, 0.0f, 0.7f };
        for (int round = 0; round < 50; ++round)
        {
            setParam (processor, OmbrivoxAudioProcessor::tapeParam, values[round % 7]);
            processor.processBlock (block, buffers.midi);
        }
        EXPECT_EQ (watch.allocated(), 0) << "Tape at prepare " << tapeAtPrepare;
        EXPECT_EQ (watch.freed(), 0) << "Tape at prepare " << tapeAtPrepare;
    }
}

TEST (NoAllocation, AnyAutomationOnTheAudioThreadBetweenBlocks)
{
    OmbrivoxAudioProcessor processor;
    prepare (processor, 2, 44100.0, 512);
    Buffers buffers;
    auto& block = buffers.make (2, 512);

    HeapWatch watch;
    for (int round = 0; round < 4; ++round)
        for (int index = 0; index < OmbrivoxAudioProcessor::numParameters; ++index)
        {
            if (index == OmbrivoxAudioProcessor::bypassParam)
                continue;
            setParam (processor, index, (float) ((round * 7 + index) % 10) / 9.0f);
            processor.setSolo (index % 3, round % 2 == 0);
            processor.processBlock (block, buffers.midi);
        }
    setParam (processor, OmbrivoxAudioProcessor::bypassParam, 1.0f);
    processor.processBlock (block, buffers.midi);
    EXPECT_EQ (watch.allocated(), 0);
    EXPECT_EQ (watch.freed(), 0);
}

TEST (NoAllocation, UnpreparedAndReleasedProcessors)
{
    OmbrivoxAudioProcessor processor;
    Buffers buffers;
    auto& block = buffers.make (2, 512);

    {
        HeapWatch watch;
        processor.processBlock (block, buffers.midi);
        setParam (processor, OmbrivoxAudioProcessor::tapeParam, 0.0f);
        processor.processBlock (block, buffers.midi);
        EXPECT_EQ (watch.allocated(), 0);
    }

    prepare (processor, 2, 44100.0, 512);
    processor.releaseResources();

    HeapWatch watch;
    processor.processBlock (block, buffers.midi);
    setParam (processor, OmbrivoxAudioProcessor::tapeParam, 1.0f);
    processor.processBlock (block, buffers.midi);
    EXPECT_EQ (watch.allocated(), 0);
}
} // namespace
