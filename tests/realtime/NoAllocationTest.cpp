// The audio thread must never reach the heap: every allocation call made by
// the test's own thread while a block, or a host's automation between blocks,
// is being handled is counted.

#include "CallCounter.h"
#include "EngineTestSupport.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
using namespace enginetest;
using HeapWatch = callcounter::Watch;

// Looking a parameter up by name makes strings, so the tests look up before
// they count and automate by index, as a host's adapter does.
int tapeIndex()
{
    OmbrivoxAudioProcessor processor;
    return parameters::indexOf (processor, "Tape");
}

// Buffers of every size the tests use, made before any counting starts.
struct Buffers
{
    std::vector<std::unique_ptr<juce::AudioBuffer<float>>> list;
    juce::MidiBuffer midi;

    juce::AudioBuffer<float>& make (int channels, int samples)
    {
        list.push_back (std::make_unique<juce::AudioBuffer<float>> (channels, samples));
        testsignal::Random noise ((uint32_t) list.size());
        for (int ch = 0; ch < channels; ++ch)
            for (int i = 0; i < samples; ++i)
                list.back()->setSample (ch, i, 0.7f * noise.bipolar());
        return *list.back();
    }
};

TEST (NoAllocation, HeapReplacementIsActive)
{
    HeapWatch watch;
    int* volatile p = new int (3);
    delete p;
    EXPECT_EQ (watch.allocations(), 1);
    EXPECT_EQ (watch.deallocations(), 1);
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
    EXPECT_EQ (watch.allocations(), 0);
    EXPECT_EQ (watch.deallocations(), 0);
}

TEST (NoAllocation, TapeToggledOnTheAudioThreadBetweenBlocks)
{
    // Prepared with Tape off too: the first switch-on then happens on the audio thread.
    for (const float tapeAtPrepare : { 1.0f, 0.0f })
    {
        const int tape = tapeIndex();
        OmbrivoxAudioProcessor processor;
        parameters::set (processor, tape, tapeAtPrepare);
        prepare (processor, 2, 48000.0, 512);
        Buffers buffers;
        auto& block = buffers.make (2, 512);

        HeapWatch watch;
        const float values[] = { 1.0f, 0.0f, 1.0f, 1.0f, 0.3f, 0.0f, 0.7f };
        for (int round = 0; round < 50; ++round)
        {
            parameters::set (processor, tape, values[round % 7]);
            processor.processBlock (block, buffers.midi);
        }
        EXPECT_EQ (watch.allocations(), 0) << "Tape at prepare " << tapeAtPrepare;
        EXPECT_EQ (watch.deallocations(), 0) << "Tape at prepare " << tapeAtPrepare;
    }
}

TEST (NoAllocation, AnyAutomationOnTheAudioThreadBetweenBlocks)
{
    OmbrivoxAudioProcessor processor;
    const int bypass = parameters::indexOf (processor, "Bypass");
    prepare (processor, 2, 44100.0, 512);
    Buffers buffers;
    auto& block = buffers.make (2, 512);

    HeapWatch watch;
    for (int round = 0; round < 4; ++round)
        for (int index = 0; index < OmbrivoxAudioProcessor::numParameters; ++index)
        {
            if (index == bypass)
                continue;
            parameters::set (processor, index, (float) ((round * 7 + index) % 10) / 9.0f);
            processor.setSolo (index % 3, round % 2 == 0);
            processor.processBlock (block, buffers.midi);
        }
    parameters::set (processor, bypass, 1.0f);
    processor.processBlock (block, buffers.midi);
    EXPECT_EQ (watch.allocations(), 0);
    EXPECT_EQ (watch.deallocations(), 0);
}

TEST (NoAllocation, UnpreparedAndReleasedProcessors)
{
    const int tape = tapeIndex();
    OmbrivoxAudioProcessor processor;
    Buffers buffers;
    auto& block = buffers.make (2, 512);

    {
        HeapWatch watch;
        processor.processBlock (block, buffers.midi);
        parameters::set (processor, tape, 0.0f);
        processor.processBlock (block, buffers.midi);
        EXPECT_EQ (watch.allocations(), 0);
    }

    prepare (processor, 2, 44100.0, 512);
    processor.releaseResources();

    HeapWatch watch;
    processor.processBlock (block, buffers.midi);
    parameters::set (processor, tape, 1.0f);
    processor.processBlock (block, buffers.midi);
    EXPECT_EQ (watch.allocations(), 0);
}
} // namespace
