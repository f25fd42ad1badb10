#include "EngineTestSupport.h"
#include "ReferenceEngine.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace
{
using namespace enginetest;

struct Change
{
    int block;
    int index;
    float value;
};

struct Scenario
{
    std::string name;
    double rate;
    int channels;
    std::vector<std::pair<int, float>> settings;
    bool solo[3];
    std::vector<int> blockSizes;
    std::vector<Change> changes;
};

// Runs the processor and the plain reference side by side and compares every
// output sample and every block's metering record.
void runAgainstReference (const Scenario& s)
{
    SCOPED_TRACE (s.name);
    OmbrivoxAudioProcessor processor;
    ref::Processor reference;

    for (const auto& [index, value] : s.settings)
    {
        setParam (processor, index, value);
        reference.setParameter (index, value);
    }
    for (int b = 0; b < 3; ++b)
    {
        processor.setSolo (b, s.solo[b]);
        reference.solo[b] = s.solo[b];
    }

    prepare (processor, s.channels, s.rate, 512);
    reference.prepare (s.rate, s.channels);

    const auto input = programme (s.channels, (int) (s.rate * 1.5), s.rate, 17);
    const int total = (int) input[0].size();
    juce::MidiBuffer midi;
    int pos = 0;

    for (int block = 0; pos < total; ++block)
    {
        for (const auto& c : s.changes)
            if (c.block == block)
            {
                setParam (processor, c.index, c.value);
                reference.setParameter (c.index, c.value);
            }

        const int len = std::min (s.blockSizes[(size_t) block % s.blockSizes.size()], total - pos);
        juce::AudioBuffer<float> buffer (s.channels, len);
        Channels expected ((size_t) s.channels, std::vector<float> ((size_t) len));
        for (int ch = 0; ch < s.channels; ++ch)
            for (int i = 0; i < len; ++i)
            {
                buffer.setSample (ch, i, input[(size_t) ch][(size_t) (pos + i)]);
                expected[(size_t) ch][(size_t) i] = input[(size_t) ch][(size_t) (pos + i)];
            }

        processor.processBlock (buffer, midi);
        const auto record = reference.process (expected, s.channels);

        for (int ch = 0; ch < s.channels; ++ch)
            for (int i = 0; i < len; ++i)
                ASSERT_EQ (buffer.getSample (ch, i), expected[(size_t) ch][(size_t) i])
                    << "block " << block << " channel " << ch << " sample " << i;

        const auto got = processor.getDisplayData (OmbrivoxAudioProcessor::ringSize - 1);
        for (int b = 0; b < 3; ++b)
        {
            ASSERT_EQ (got.inLevel[b], record.in[b]) << "block " << block << " band " << b;
            ASSERT_EQ (got.outLevel[b], record.out[b]) << "block " << block << " band " << b;
            ASSERT_EQ (got.gainLevel[b], record.gain[b]) << "block " << block << " band " << b;
        }

        pos += len;
    }
}

TEST (SignalPath, MatchesThePlainReferenceBitForBit)
{
    const Scenario scenarios[] = {
        { "defaults, stereo, 44.1 kHz", 44100.0, 2, {}, { false, false, false }, { 512 }, {} },
        { "hard knee, Tape off, busy settings, mono, 48 kHz", 48000.0, 1,
          { { 22, 0.0f }, { 23, 0.0f }, { 20, 1.0f }, { 21, 0.0f }, { 25, 0.8f }, { 2, 0.9f }, { 3, 0.0f }, { 4, 0.0f },
            { 5, 0.1f }, { 6, 1.0f }, { 7, 0.7f }, { 11, 0.2f }, { 12, 0.8f }, { 17, 0.05f }, { 18, 0.9f } },
          { false, false, false }, { 333, 17, 1024 }, {} },
        { "extreme crossovers, strong shape, 96 kHz", 96000.0, 2,
          { { 0, 1.0f }, { 1, 0.0f }, { 20, 0.6f }, { 21, 0.8f }, { 14, 0.8f }, { 8, 0.2f } },
          { false, false, false }, { 256 }, {} },
        { "bass and treble soloed", 44100.0, 2, {}, { true, false, true }, { 480 }, {} },
        { "mid soloed, hard knee", 48000.0, 2, { { 22, 0.2f } }, { false, true, false }, { 128, 700 }, {} },
        { "automation between blocks", 44100.0, 2, {}, { false, false, false }, { 400 },
          { { 10, 0, 0.9f }, { 20, 1, 0.1f }, { 30, 22, 0.0f }, { 40, 23, 0.0f }, { 50, 23, 1.0f }, { 60, 9, 0.0f },
            { 70, 25, 0.3f }, { 80, 21, 0.0f }, { 90, 16, 0.9f }, { 100, 1, 0.2f }, { 110, 23, 1.0f }, { 120, 20, 0.9f },
            { 130, 5, 0.0f }, { 140, 19, 1.0f } } },
    };

    for (const auto& s : scenarios)
        runAgainstReference (s);
}

//==============================================================================
TEST (SignalPath, SilenceWithoutShapeStaysExactlySilent)
{
    const std::vector<std::vector<std::pair<int, float>>> settings = {
        {},
        { { 20, 1.0f }, { 25, 1.0f }, { 22, 0.0f } },
        { { 23, 0.0f }, { 20, 0.5f }, { 2, 1.0f }, { 7, 1.0f }, { 5, 0.0f } },
        { { 0, 1.0f }, { 1, 0.0f }, { 20, 0.0f } },
    };

    for (size_t k = 0; k < settings.size(); ++k)
    {
        OmbrivoxAudioProcessor processor;
        setParam (processor, 21, 0.0f);
        for (const auto& [index, value] : settings[k])
            setParam (processor, index, value);
        processor.setSolo (1, k == 2);
        prepare (processor, 2, 44100.0, 256);

        const Channels silence (2, std::vector<float> (44100, 0.0f));
        const auto out = runInBlocks (processor, silence, { 256 });
        EXPECT_TRUE (identical (out, silence)) << "settings " << k;
    }
}

TEST (SignalPath, SilenceWithShapeGivesTheBandsBumps)
{
    struct Case
    {
        float drive, shape, level;
        bool soloBass;
    };
    const Case cases[] = { { 0.25f, 0.25f, 0.5f, false }, { 1.0f, 0.6f, 0.8f, false }, { 0.25f, 0.25f, 0.5f, true } };

    for (const auto& c : cases)
    {
        OmbrivoxAudioProcessor processor;
        setParam (processor, 23, 0.0f);
        setParam (processor, 20, c.drive);
        setParam (processor, 21, c.shape);
        setParam (processor, 25, c.level);
        processor.setSolo (0, c.soloBass);
        prepare (processor, 2, 48000.0, 300);

        const auto out = runInBlocks (processor, Channels (2, std::vector<float> (10000, 0.0f)), { 300 });
        const double expected = 2.0 * c.level * (std::exp (-5.0) / 5.0) * c.shape * c.drive * 2.4;
        for (const auto& channel : out)
            for (const float y : channel)
            {
                ASSERT_EQ (y, out[0][0]);
                ASSERT_NEAR (y, expected, expected * 1.0e-5);
            }
    }

    EXPECT_NEAR (2.0 * 0.5 * (std::exp (-5.0) / 5.0) * 0.25 * 0.25 * 2.4, 0.000202, 0.0000005);
}

TEST (SignalPath, LevelScalesTheOutput)
{
    const auto input = programme (2, 20000, 44100.0, 3);

    auto render = [&] (float level)
    {
        OmbrivoxAudioProcessor processor;
        setParam (processor, 25, level);
        prepare (processor, 2, 44100.0, 512);
        return runInBlocks (processor, input, { 512 });
    };

    const auto unity = render (0.5f);
    const auto doubled = render (1.0f);
    const auto silent = render (0.0f);

    for (size_t ch = 0; ch < 2; ++ch)
        for (size_t i = 0; i < unity[ch].size(); ++i)
        {
            ASSERT_EQ (doubled[ch][i], unity[ch][i] * 2.0f);
            ASSERT_EQ (silent[ch][i], 0.0f);
        }
}

TEST (SignalPath, BypassLeavesTheBufferAsItCameAndAppendsNothing)
{
    for (const bool prepared : { true, false })
    {
        OmbrivoxAudioProcessor processor;
        if (prepared)
            prepare (processor, 2, 44100.0, 512);
        setParam (processor, 24, 1.0f);

        const auto input = programme (2, 5000, 44100.0, 8);
        const auto out = runInBlocks (processor, input, { 512, 77 });
        EXPECT_TRUE (identical (out, input)) << prepared;
        EXPECT_EQ (processor.getNewDataCount (false), 0);

        setParam (processor, 24, 0.0f);
        juce::AudioBuffer<float> buffer (2, 64);
        buffer.clear();
        juce::MidiBuffer midi;
        processor.processBlock (buffer, midi);
        EXPECT_EQ (processor.getNewDataCount (false), 1);
    }
}

//==============================================================================
TEST (SignalPath, SoloGatesTheBandsButEveryCompressorRuns)
{
    const double rate = 44100.0;
    const auto input = programme (2, 44100 * 2, rate, 21);

    auto render = [&] (bool b0, bool b1, bool b2)
    {
        OmbrivoxAudioProcessor processor;
        processor.setSolo (0, b0);
        processor.setSolo (1, b1);
        processor.setSolo (2, b2);
        prepare (processor, 2, rate, 512);
        return runInBlocks (processor, input, { 512 });
    };

    // All three soloed is the same as none.
    EXPECT_TRUE (identical (render (true, true, true), render (false, false, false)));

    // With loud input running, soloing the bass lets the other bands' input
    // detectors fall to the floor and their gain recover fully.
    OmbrivoxAudioProcessor processor;
    prepare (processor, 2, rate, 512);
    runInBlocks (processor, input, { 512 });
    auto before = processor.getDisplayData (OmbrivoxAudioProcessor::ringSize - 1);
    EXPECT_GT (before.inLevel[1], 0.0f);

    processor.setSolo (0, true);
    const auto loud = programme (2, 44100 * 3, rate, 22);
    runInBlocks (processor, loud, { 512 });
    const auto after = processor.getDisplayData (OmbrivoxAudioProcessor::ringSize - 1);
    EXPECT_EQ (after.inLevel[1], 0.0f);
    EXPECT_EQ (after.inLevel[2], 0.0f);
    EXPECT_EQ (after.gainLevel[1], 1.0f);
    EXPECT_EQ (after.gainLevel[2], 1.0f);
    EXPECT_GT (after.inLevel[0], 0.0f);
}

TEST (SignalPath, BandsAddUpToTheInputInTheLinearRange)
{
    // Drive 0, Shape 0, Tape off and a quiet signal: no compression, a
    // saturation that is linear to 1e-7, so each band alone is its crossover
    // output times the curve's slope, and the three add up to the input.
    const double rate = 48000.0;
    Channels input (1, std::vector<float> (20000));
    Noise noise (31);
    for (auto& v : input[0])
        v = noise.next() * 0.005f;

    auto render = [&] (int soloed)
    {
        OmbrivoxAudioProcessor processor;
        setParam (processor, 20, 0.0f);
        setParam (processor, 21, 0.0f);
        setParam (processor, 23, 0.0f);
        if (soloed >= 0)
            processor.setSolo (soloed, true);
        prepare (processor, 1, rate, 512);
        return runInBlocks (processor, input, { 512 });
    };

    OmbrivoxAudioProcessor curve;
    const float slope = curve.sigmoid (1.0e-4f, 0.0f, 0.0f, 0.6f / curve.sigmoid (0.6f, 0.0f, 0.0f, 1.0f)) / 1.0e-4f;

    const auto all = render (-1), bass = render (0), mid = render (1), treble = render (2);
    double worst = 0.0;
    for (size_t i = 0; i < input[0].size(); ++i)
    {
        worst = std::max (worst, std::abs ((double) bass[0][i] + mid[0][i] + treble[0][i] - all[0][i]));
        worst = std::max (worst, std::abs ((double) all[0][i] / slope - input[0][i]));
    }
    EXPECT_LT (worst, 1.0e-6);
}

//==============================================================================
struct CrossoverCase
{
    int band; // 0: low-pass heard through the bass, 2: high-pass through the treble
    float value;
    double frequency;
};

TEST (SignalPath, CrossoverCornersSitAtTheirFrequencies)
{
    const CrossoverCase cases[] = {
        { 0, 0.0f, 19.95 },   { 0, 0.75f, 266.07 }, { 0, 1.0f, 630.96 },
        { 2, 0.0f, 630.96 },  { 2, 0.25f, 1496.2 }, { 2, 1.0f, 19952.6 },
    };
    const double rate = 44100.0;

    for (const auto& c : cases)
    {
        OmbrivoxAudioProcessor processor;
        setParam (processor, 20, 0.0f);
        setParam (processor, 21, 0.0f);
        setParam (processor, 23, 0.0f);
        setParam (processor, c.band == 0 ? 1 : 0, c.value);
        processor.setSolo (c.band, true);
        prepare (processor, 1, rate, 512);

        const int n = (int) (rate * 3);
        const Channels input { tone (c.frequency, 0.01, rate, n) };
        const auto out = runInBlocks (processor, input, { 512 });
        const float slope = processor.sigmoid (1.0e-4f, 0.0f, 0.0f, 0.6f / processor.sigmoid (0.6f, 0.0f, 0.0f, 1.0f)) / 1.0e-4f;
        const double gain = toneAmplitude (out[0], c.frequency, rate, n / 2, n) / 0.01 / slope;

        EXPECT_NEAR (toDecibels (gain), -3.0103, 0.01) << "band " << c.band << " at " << c.frequency << " Hz";
    }
}
} // namespace
