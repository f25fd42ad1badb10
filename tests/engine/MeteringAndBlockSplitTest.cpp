#include "EngineTestSupport.h"
#include "ReferenceComparison.h"

#include <gtest/gtest.h>

namespace
{
using namespace enginetest;
constexpr int ringSize = OmbrivoxAudioProcessor::ringSize;

void processOneBlock (OmbrivoxAudioProcessor& p, int channels, int numSamples, float amplitude)
{
    juce::AudioBuffer<float> buffer (channels, numSamples);
    testsignal::Random noise (77);
    for (int ch = 0; ch < channels; ++ch)
        for (int i = 0; i < numSamples; ++i)
            buffer.setSample (ch, i, amplitude * noise.bipolar());
    juce::MidiBuffer midi;
    p.processBlock (buffer, midi);
}

bool isZeroRecord (const DisplayData& d)
{
    for (int b = 0; b < 3; ++b)
        if (d.inLevel[b] != 0.0f || d.outLevel[b] != 0.0f || d.gainLevel[b] != 0.0f)
            return false;
    return true;
}

//==============================================================================
TEST (MeteringRing, RecordsArriveInOrderAndReplaceTheOldest)
{
    OmbrivoxAudioProcessor processor;
    prepare (processor, 2, 44100.0, 256);

    EXPECT_EQ (processor.getNewDataCount (false), 0);
    for (int k = 0; k < ringSize; ++k)
        ASSERT_TRUE (isZeroRecord (processor.getDisplayData (k)));

    // Louder and louder blocks: each record's input level is above the last.
    // A fresh detector overshoots on its first loud block, so start quiet.
    std::vector<float> levels;
    for (int block = 0; block < 300; ++block)
    {
        processOneBlock (processor, 2, 64, 0.001f * (float) (block + 1));
        levels.push_back (processor.getDisplayData (ringSize - 1).inLevel[0]);

        const int appended = block + 1;
        ASSERT_EQ (processor.getNewDataCount (false), appended % ringSize) << block;

        if (appended < ringSize)
        {
            // The zero records of construction are still the oldest.
            ASSERT_TRUE (isZeroRecord (processor.getDisplayData (ringSize - 1 - appended)));
            ASSERT_FALSE (isZeroRecord (processor.getDisplayData (ringSize - appended)));
        }
    }

    // After 300 records position k holds record 50 + k.
    for (int k = 0; k < ringSize; ++k)
        ASSERT_EQ (processor.getDisplayData (k).inLevel[0], levels[(size_t) (50 + k)]) << k;
}

TEST (MeteringRing, TheFirstRecordLandsInSlotOneAndTheTwoHundredFiftiethInSlotZero)
{
    // Seen through the read mark: after one append the count is 1, after 250
    // the newest index has come round to slot 0 and the count reads 0.
    OmbrivoxAudioProcessor processor;
    prepare (processor, 1, 48000.0, 64);
    processOneBlock (processor, 1, 64, 0.5f);
    EXPECT_EQ (processor.getNewDataCount (false), 1);
    EXPECT_TRUE (isZeroRecord (processor.getDisplayData (ringSize - 2)));
    for (int i = 1; i < ringSize; ++i)
        processOneBlock (processor, 1, 64, 0.5f);
    EXPECT_EQ (processor.getNewDataCount (false), 0);
    EXPECT_FALSE (isZeroRecord (processor.getDisplayData (0)));
}

TEST (MeteringRing, ExactlyOneRecordPerCallWhateverTheBlock)
{
    struct Case
    {
        const char* what;
        bool prepared;
        int channels;
        int numSamples;
    };
    const Case cases[] = {
        { "zero-length block", true, 2, 0 },
        { "single sample", true, 2, 1 },
        { "block of the prepared size", true, 2, 128 },
        { "block far longer than prepared", true, 2, 128 * 7 + 5 },
        { "unprepared processor", false, 2, 300 },
        { "unprepared, zero length", false, 2, 0 },
    };

    for (const auto& c : cases)
    {
        OmbrivoxAudioProcessor processor;
        if (c.prepared)
            prepare (processor, 2, 44100.0, 128);

        for (int call = 1; call <= 3; ++call)
        {
            processOneBlock (processor, c.channels, c.numSamples, 0.8f);
            ASSERT_EQ (processor.getNewDataCount (false), call) << c.what;
        }

        const auto d = processor.getDisplayData (ringSize - 1);
        const bool nothingProcessed = ! c.prepared || c.numSamples == 0;
        if (nothingProcessed)
        {
            for (int b = 0; b < 3; ++b)
            {
                EXPECT_EQ (d.inLevel[b], 0.0f) << c.what;
                EXPECT_EQ (d.outLevel[b], 0.0f) << c.what;
                EXPECT_EQ (d.gainLevel[b], 1.0f) << c.what;
            }
        }
        else
        {
            EXPECT_GT (std::max ({ d.inLevel[0], d.inLevel[1], d.inLevel[2] }), 0.0f) << c.what;
        }
    }
}

TEST (MeteringRing, AZeroLengthBlockChangesNoSample)
{
    OmbrivoxAudioProcessor processor;
    prepare (processor, 2, 44100.0, 128);
    float data[2][4] = { { 0.1f, 0.2f, 0.3f, 0.4f }, { -0.1f, -0.2f, -0.3f, -0.4f } };
    float* channels[2] = { data[0], data[1] };
    juce::AudioBuffer<float> empty (channels, 2, 0);
    juce::MidiBuffer midi;
    processor.processBlock (empty, midi);
    EXPECT_EQ (data[0][0], 0.1f);
    EXPECT_EQ (data[1][3], -0.4f);
}

//==============================================================================
// One block, single samples and uneven splits give identical audio, and each
// matches the reference over the same blocks, record for record.
TEST (BlockSplit, OneBlockSingleSamplesAndUnevenSplitsGiveIdenticalAudio)
{
    const double rate = 44100.0;
    const int prepared = 256;
    const auto input = loudAndQuiet (2, 30000, rate, 99);

    struct Settings
    {
        const char* what;
        parameters::Settings params;
        std::vector<int> soloBands;
    };
    const Settings settings[] = {
        { "defaults", {}, {} },
        { "hard knee, Tape off, strong drive and shape",
          { { "SoftKnee", 0.0f }, { "Tape", 0.0f }, { "Drive", 0.9f }, { "Shape", 0.9f } },
          {} },
        { "treble soloed", {}, { 2 } },
    };

    const std::vector<std::vector<int>> splits = {
        { 30000 }, // one block, far longer than prepared
        { 1 },     // single samples
        { 7, 256, 1, 1000, 33, 0, 255, 257, 512, 3 },
        { prepared },
        { prepared * 3 + 1, 2 },
    };

    for (const auto& s : settings)
    {
        std::vector<Channels> outputs;
        for (const auto& split : splits)
        {
            const reference::Case c { s.what, rate, 2, prepared, s.params, s.soloBands, split, {} };
            outputs.emplace_back();
            reference::compareWithReference (c, input, &outputs.back());
        }

        for (size_t k = 1; k < outputs.size(); ++k)
            EXPECT_TRUE (identical (outputs[k], outputs[0])) << s.what << ", split " << k;
    }
}
} // namespace
