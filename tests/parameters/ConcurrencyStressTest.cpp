// Every thread a host and the editor bring, at once: the audio thread runs
// blocks while host threads set parameters, save and restore the state and
// prepare and release the processor, and an editor-like thread reads the
// metering ring, the curves and the parameters. Meant to run under
// ThreadSanitizer as well: any data race fails the run there.
#include "ParameterTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <thread>
#include <vector>

using namespace ParameterTestSupport;

namespace
{
// The worker loops run for this long. The count checks near the end of the test depend on it: the
// lifecycle loop sleeps at least 2 ms a round, so three seconds allow at most 1500 prepares, far
// above the 10 demanded.
constexpr auto runTime = std::chrono::seconds (3);
constexpr double sampleRate = 48000.0;

// Tallies kept by the worker threads and judged by the test thread after the joins. The loops
// count a bad value and carry on, so one failure neither stops the load nor floods the output.
struct Counters
{
    std::atomic<int> blocks { 0 };
    std::atomic<int> nonFiniteSamples { 0 };
    std::atomic<int> badRecords { 0 };
    std::atomic<int> badCurves { 0 };
    std::atomic<int> badCounts { 0 };
    std::atomic<int> restores { 0 };
    std::atomic<int> prepares { 0 };
    std::atomic<int> editorPasses { 0 };
};

// A NaN fails both comparisons, so it counts as out of range without a separate test.
bool inUnitRange (float v) { return v >= 0.0f && v <= 1.0f; }

// Saved states with values from 0 to 1, and a few damaged blocks.
std::vector<juce::MemoryBlock> statePool()
{
    std::vector<juce::MemoryBlock> pool;
    // The fixed seed gives the same pool in every run; only the interleaving of the threads
    // varies.
    juce::Random random (40);

    for (int i = 0; i < 8; ++i)
    {
        // Each state comes from a processor of its own, so building the pool leaves the one under
        // test alone.
        OmbrivoxAudioProcessor source;
        for (int p = 0; p < 26; ++p)
            set (source, p, random.nextFloat());
        pool.push_back (save (source));
    }

    // A copy is cut, so the first entry stays whole. Shrinking keeps the leading bytes: the header
    // survives and the text breaks off half way.
    auto cut = pool.front();
    cut.setSize (cut.getSize() / 2);
    pool.push_back (cut);
    // These two blocks carry a correct header and length, so the damage lies in the text alone:
    // first values that are no finite numbers, then text that is not XML. The pool ends up with 11
    // entries.
    pool.push_back (stateBlock ("<KTBOMBRSETTINGS Drive=\"nan\" Shape=\"inf\" Level=\"0.4\"/>"));
    pool.push_back (stateBlock ("not a state at all"));
    return pool;
}
} // namespace

TEST (ConcurrencyStress, AudioHostAndEditorThreadsTogether)
{
    OmbrivoxAudioProcessor p;
    prepare (p, 2, sampleRate, 256);

    const auto pool = statePool();
    Counters counters;
    // Polled by all five loops. A round in progress is finished first, so a thread ends up to one
    // round after the flag is set.
    std::atomic<bool> stop { false };

    std::thread audio ([&] {
        // Each thread owns its generators. A shared juce::Random would itself be a data race and
        // would hide the ones looked for here.
        juce::Random random (1);
        testsignal::Random noise (1);
        // Host blocks sometimes longer than the prepared size.
        juce::AudioBuffer<float> buffer (2, 1024);
        juce::MidiBuffer midi;

        while (! stop.load())
        {
            const int numSamples = 1 + random.nextInt (1024);
            // This refers to the first numSamples samples of the larger buffer instead of
            // allocating, so each round gets a new block length on the same memory.
            juce::AudioBuffer<float> block (buffer.getArrayOfWritePointers(), 2, numSamples);
            fillNoise (block, noise);

            // Some adapters apply host automation on the audio thread,
            // between blocks.
            if (random.nextInt (8) == 0)
                set (p, random.nextInt (26), random.nextFloat());

            {
                // The lock covers processBlock alone. The set above and the scan below run outside
                // it, so parameter changes from this thread and the others are not serialised by
                // this lock.
                const juce::ScopedLock sl (p.getCallbackLock());
                p.processBlock (block, midi);
            }

            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < numSamples; ++i)
                    if (! std::isfinite (block.getSample (ch, i)))
                        counters.nonFiniteSamples++;

            counters.blocks++;
        }
    });

    std::thread parameters ([&] {
        juce::Random random (2);
        while (! stop.load())
        {
            // For index 24 the value lies between 0 and 0.6 and a switch turns on at 0.5, so about
            // one Bypass set in six from this thread switches it on.
            const int index = random.nextInt (26);
            // Keep Bypass mostly off so that most blocks are processed.
            const float value = index == 24 ? random.nextFloat() * 0.6f : random.nextFloat();
            set (p, index, value);
        }
    });

    std::thread state ([&] {
        juce::Random random (3);
        juce::MemoryBlock saved;
        while (! stop.load())
        {
            // The saved bytes are not checked: the call is here to read the parameters while other
            // threads write them.
            p.getStateInformation (saved);
            const auto& block = pool[static_cast<size_t> (random.nextInt (static_cast<int> (pool.size())))];
            restore (p, block);
            counters.restores++;
            std::this_thread::sleep_for (std::chrono::microseconds (200));
        }
    });

    std::thread lifecycle ([&] {
        juce::Random random (4);
        while (! stop.load())
        {
            // The size lies between 16 and 1039 while blocks run from 1 to 1024 samples, so a
            // block can be longer or shorter than the size last prepared.
            p.prepareToPlay (sampleRate, 16 + random.nextInt (1024));
            counters.prepares++;
            std::this_thread::sleep_for (std::chrono::milliseconds (2));

            if (random.nextInt (3) == 0)
            {
                // Until the next round prepares again, the audio thread may run blocks on a
                // released processor, and those must stay finite too.
                p.releaseResources();
                std::this_thread::sleep_for (std::chrono::milliseconds (1));
            }
        }
    });

    std::thread editor ([&] {
        juce::Random random (5);
        float curve[30];

        while (! stop.load())
        {
            // The count is taken modulo the 250 slots of the ring, so 249 is the highest valid
            // answer.
            const int fresh = p.getNewDataCount (false);
            if (fresh < 0 || fresh > 249)
                counters.badCounts++;

            for (int k = 0; k < 249; ++k)
            {
                // Blocks may be appended between two reads, so one pass is no snapshot of the
                // ring. The range check holds for each record by itself.
                const auto record = p.getDisplayData (k);
                for (int b = 0; b < 3; ++b)
                    if (! inUnitRange (record.inLevel[b]) || ! inUnitRange (record.outLevel[b]) || ! inUnitRange (record.gainLevel[b]))
                        counters.badRecords++;
            }

            for (int b = 0; b < 3; ++b)
                juce::ignoreUnused (p.getParameter (OmbrivoxAudioProcessor::bandParameterIndex (OmbrivoxAudioProcessor::thresholdRow, b)),
                                    p.getParameter (OmbrivoxAudioProcessor::bandParameterIndex (OmbrivoxAudioProcessor::ratioRow, b)));

            // This may differ from the first count because blocks arrive in between, so only the
            // range is checked, not equality.
            const int marked = p.getNewDataCount (true);
            if (marked < 0 || marked > 249)
                counters.badCounts++;

            for (int band = 0; band < 3; ++band)
            {
                // Both start outside the unit range, so a call that leaves either unwritten is
                // counted as bad.
                float in = -1.0f, out = -1.0f;
                p.getCompGraph (curve, 30, band, in, out);
                if (! inUnitRange (in) || ! inUnitRange (out))
                    counters.badCurves++;
                for (float v : curve)
                    if (! std::isfinite (v))
                        counters.badCurves++;

                p.getDriveGraph (curve, 30, band);
                for (float v : curve)
                    if (! std::isfinite (v))
                        counters.badCurves++;

                juce::ignoreUnused (p.getSolo (band));
            }

            if (random.nextInt (20) == 0)
                p.setSolo (random.nextInt (3), random.nextBool());

            for (int i = 0; i < 26; ++i)
                juce::ignoreUnused (get (p, i));

            // Another thread may change the last index at once, so it is read into a local and
            // both lookups use the same one. It is -1 until the first set, which name and text
            // must accept.
            const int last = p.getLastChangedParameter();
            juce::ignoreUnused (name (p, last), text (p, last));

            counters.editorPasses++;
            std::this_thread::sleep_for (std::chrono::milliseconds (1));
        }
    });

    std::this_thread::sleep_for (runTime);
    stop = true;

    // Joining comes before the counters are read and before p, pool and counters go out of scope,
    // since the threads hold references to them.
    for (auto* t : { &audio, &parameters, &state, &lifecycle, &editor })
        t->join();

    std::printf ("%d blocks, %d restores, %d prepares, %d editor passes\n", counters.blocks.load(),
                 counters.restores.load(), counters.prepares.load(), counters.editorPasses.load());

    EXPECT_EQ (counters.nonFiniteSamples.load(), 0);
    EXPECT_EQ (counters.badRecords.load(), 0);
    EXPECT_EQ (counters.badCurves.load(), 0);
    EXPECT_EQ (counters.badCounts.load(), 0);

    // Every thread really ran.
    EXPECT_GT (counters.blocks.load(), 100);
    EXPECT_GT (counters.restores.load(), 10);
    EXPECT_GT (counters.prepares.load(), 10);
    EXPECT_GT (counters.editorPasses.load(), 10);

    // The processor is still whole: a block after all that is finite.
    prepare (p, 2, sampleRate, 256);
    juce::AudioBuffer<float> buffer (2, 256);
    testsignal::Random noise (6);
    fillNoise (buffer, noise);
    // The threads may have left Bypass on, and a bypassed block would not show that processing
    // still works.
    set (p, 24, 0.0f);
    processLocked (p, buffer);
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < 256; ++i)
            ASSERT_TRUE (std::isfinite (buffer.getSample (ch, i)));
}
