/*
 * Runs whole processors over test signals and checks what leaves the signal path: the samples and
 * the metering records. One test compares both with the plain reference bit for bit; the others
 * isolate one property each, such as silence, output level, bypass, solo or the crossover corners.
 * They do so by switching off the stages that would hide it, usually Drive, Shape and Tape.
 * Settings are mostly made before prepare, and a fresh processor is built for each rendering so
 * that no filter or detector history carries over.
 */
#include "EngineTestSupport.h"
#include "ReferenceComparison.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace
{
using namespace enginetest;

// Every output sample and every block's metering record against the plain
// reference: settings across the ranges, both knees, Tape on and off, solo
// keys, odd host block sizes and automation between blocks.
TEST (SignalPath, MatchesThePlainReferenceBitForBit)
{
    // The automation positions are multiples of the 400-sample block, so each change falls on a
    // block boundary, and the last, at 56000, still leaves about 10000 of the 66150 samples to
    // show its effect. Tape is set to 1 at 44000 although it is already on: that too rebuilds the
    // equaliser with zero state, and the reference has to do the same.
    const reference::Case cases[] = {
        { "defaults, stereo, 44.1 kHz", 44100.0, 2, 512, {}, {}, { 512 }, {} },
        { "hard knee, Tape off, busy settings, mono, 48 kHz", 48000.0, 1, 512, { { "SoftKnee", 0.0f }, { "Tape", 0.0f }, { "Drive", 1.0f }, { "Shape", 0.0f }, { "Level", 0.8f }, { "BassPre", 0.9f }, { "BassAttack", 0.0f }, { "BassRelease", 0.0f }, { "BassThreshold", 0.1f }, { "BassRatio", 1.0f }, { "BassPost", 0.7f }, { "MidThreshold", 0.2f }, { "MidRatio", 0.8f }, { "TrebleThreshold", 0.05f }, { "TrebleRatio", 0.9f } }, {}, { 333, 17, 1024 }, {} },
        { "extreme crossovers, strong shape, 96 kHz", 96000.0, 2, 512, { { "HighFrequency", 1.0f }, { "LowFrequency", 0.0f }, { "Drive", 0.6f }, { "Shape", 0.8f }, { "TreblePre", 0.8f }, { "MidPre", 0.2f } }, {}, { 256 }, {} },
        { "bass and treble soloed", 44100.0, 2, 512, {}, { 0, 2 }, { 480 }, {} },
        { "mid soloed, hard knee", 48000.0, 2, 512, { { "SoftKnee", 0.2f } }, { 1 }, { 128, 700 }, {} },
        { "automation between blocks", 44100.0, 2, 512, {}, {}, { 400 }, { { 4000, { { "HighFrequency", 0.9f } } }, { 8000, { { "LowFrequency", 0.1f } } }, { 12000, { { "SoftKnee", 0.0f } } }, { 16000, { { "Tape", 0.0f } } }, { 20000, { { "Tape", 1.0f } } }, { 24000, { { "MidAttack", 0.0f } } }, { 28000, { { "Level", 0.3f } } }, { 32000, { { "Shape", 0.0f } } }, { 36000, { { "TrebleRelease", 0.9f } } }, { 40000, { { "LowFrequency", 0.2f } } }, { 44000, { { "Tape", 1.0f } } }, { 48000, { { "Drive", 0.9f } } }, { 52000, { { "BassThreshold", 0.0f } } }, { 56000, { { "TreblePost", 1.0f } } } } },
    };

    for (const auto& c : cases)
        reference::compareWithReference (c, loudAndQuiet (c.channels, (int) (c.sampleRate * 1.5), c.sampleRate, 17));
}

//==============================================================================
TEST (SignalPath, SilenceWithoutShapeStaysExactlySilent)
{
    // None of these entries may set Shape, since they are applied after it is put to 0 and a
    // positive shape turns zero input into a constant offset. The entry at index 2 is also the one
    // that runs with the mid soloed.
    const std::vector<parameters::Settings> settings = {
        {},
        { { "Drive", 1.0f }, { "Level", 1.0f }, { "SoftKnee", 0.0f } },
        { { "Tape", 0.0f }, { "Drive", 0.5f }, { "BassPre", 1.0f }, { "BassPost", 1.0f }, { "BassThreshold", 0.0f } },
        { { "HighFrequency", 1.0f }, { "LowFrequency", 0.0f }, { "Drive", 0.0f } },
    };

    for (size_t k = 0; k < settings.size(); ++k)
    {
        OmbrivoxAudioProcessor processor;
        parameters::set (processor, "Shape", 0.0f);
        parameters::apply (processor, settings[k]);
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
        // The tape equaliser has state and would bend the constant over time, so the check that
        // each sample equals the first one needs it off.
        parameters::set (processor, "Tape", 0.0f);
        parameters::set (processor, "Drive", c.drive);
        parameters::set (processor, "Shape", c.shape);
        parameters::set (processor, "Level", c.level);
        processor.setSolo (0, c.soloBass);
        prepare (processor, 2, 48000.0, 300);

        const auto out = runInBlocks (processor, Channels (2, std::vector<float> (10000, 0.0f)), { 300 });
        // Each band adds exp(-5) / 5 x shape x its own drive at zero input, and the band factors
        // 0.6, 0.8 and 1 add up to 2.4. The bump is not scaled by the band's normalisation. Solo
        // does not enter the formula because it silences a band ahead of the saturation, so the
        // bumps of the muted bands still reach the output. Level counts twice, as 0.5 is unity.
        const double expected = 2.0 * c.level * (std::exp (-5.0) / 5.0) * c.shape * c.drive * 2.4;
        for (const auto& channel : out)
            for (const float y : channel)
            {
                ASSERT_EQ (y, out[0][0]);
                ASSERT_NEAR (y, expected, expected * 1.0e-5);
            }
    }

    // Holds the formula itself to a written figure for the first case: 0.0013476 x 0.0625 x 2.4 =
    // 0.000202.
    EXPECT_NEAR (2.0 * 0.5 * (std::exp (-5.0) / 5.0) * 0.25 * 0.25 * 2.4, 0.000202, 0.0000005);
}

TEST (SignalPath, LevelScalesTheOutput)
{
    const auto input = loudAndQuiet (2, 20000, 44100.0, 3);

    auto render = [&] (float level) {
        OmbrivoxAudioProcessor processor;
        parameters::set (processor, "Level", level);
        prepare (processor, 2, 44100.0, 512);
        return runInBlocks (processor, input, { 512 });
    };

    const auto unity = render (0.5f);
    const auto doubled = render (1.0f);
    const auto silent = render (0.0f);

    for (size_t ch = 0; ch < 2; ++ch)
        for (size_t i = 0; i < unity[ch].size(); ++i)
        {
            // Exact equality is possible because doubling a float does not round. It also requires
            // Level to act after everything that is not linear: ahead of a compressor or the
            // saturation, twice the level would not give twice the output.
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
        parameters::set (processor, "Bypass", 1.0f);

        // Uneven block sizes make sure that the untouched buffer does not depend on blocks of the
        // prepared length.
        const auto input = loudAndQuiet (2, 5000, 44100.0, 8);
        const auto out = runInBlocks (processor, input, { 512, 77 });
        EXPECT_TRUE (identical (out, input)) << prepared;
        EXPECT_EQ (processor.getNewDataCount (false), 0);

        // Shows that the count of 0 above came from the bypass and not from an idle counter: one
        // block without it appends one record, even when the processor was never prepared. Reading
        // with false leaves the count as it is.
        parameters::set (processor, "Bypass", 0.0f);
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
    const auto input = loudAndQuiet (2, 44100 * 2, rate, 21);

    auto render = [&] (bool b0, bool b1, bool b2) {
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
    // Without a level above zero beforehand, the zeros expected after the solo would prove
    // nothing.
    EXPECT_GT (before.inLevel[1], 0.0f);

    // Solo is switched on in mid-stream so that the detectors and gains start from the history of
    // loud input. A compressor that was skipped while its band is muted would keep its old level
    // and gain; one that goes on running on silence falls to a level of 0 and a gain of 1 within
    // these three seconds.
    processor.setSolo (0, true);
    const auto loud = loudAndQuiet (2, 44100 * 3, rate, 22);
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
    testsignal::Random noise (31);
    for (auto& v : input[0])
        v = noise.bipolar() * 0.005f;

    // A negative index solos nothing and gives the full mix. Level is left at its default, and the
    // comparison with the input relies on that being unity.
    auto render = [&] (int soloed) {
        OmbrivoxAudioProcessor processor;
        parameters::set (processor, "Drive", 0.0f);
        parameters::set (processor, "Shape", 0.0f);
        parameters::set (processor, "Tape", 0.0f);
        if (soloed >= 0)
            processor.setSolo (soloed, true);
        prepare (processor, 1, rate, 512);
        return runInBlocks (processor, input, { 512 });
    };

    OmbrivoxAudioProcessor curve;
    // Near zero the normalised curve has a slope of about 1.0003, not 1: 0.6 / tanh(0.03) =
    // 20.006, times 0.05. At the noise peak of 0.005 that would be an error of 1.5e-6, above the
    // limit below, so it is divided out. With Drive 0 the band factors have no effect and one
    // slope serves the three bands.
    const float slope = curve.sigmoid (1.0e-4f, 0.0f, 0.0f, 0.6f / curve.sigmoid (0.6f, 0.0f, 0.0f, 1.0f)) / 1.0e-4f;

    const auto all = render (-1), bass = render (0), mid = render (1), treble = render (2);
    double worst = 0.0;
    for (size_t i = 0; i < input[0].size(); ++i)
    {
        // The cast comes first so that the whole sum is formed in double and adds no float
        // rounding of its own.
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

// A corner is where the filter passes half the power, a gain of 0.7071 or -3.0103 dB. Soloing the
// band lets its filter be heard alone, and the quiet 0.01 tone stays in the linear range of the
// path.
TEST (SignalPath, CrossoverCornersSitAtTheirFrequencies)
{
    const CrossoverCase cases[] = {
        { 0, 0.0f, 19.95 },
        { 0, 0.75f, 266.07 },
        { 0, 1.0f, 630.96 },
        { 2, 0.0f, 630.96 },
        { 2, 0.25f, 1496.2 },
        { 2, 1.0f, 19952.6 },
    };
    const double rate = 44100.0;

    for (const auto& c : cases)
    {
        OmbrivoxAudioProcessor processor;
        parameters::set (processor, "Drive", 0.0f);
        parameters::set (processor, "Shape", 0.0f);
        parameters::set (processor, "Tape", 0.0f);
        parameters::set (processor, c.band == 0 ? "LowFrequency" : "HighFrequency", c.value);
        processor.setSolo (c.band, true);
        prepare (processor, 1, rate, 512);

        const int n = (int) (rate * 3);
        const Channels input { tone (c.frequency, 0.01, rate, n) };
        const auto out = runInBlocks (processor, input, { 512 });
        const float slope = processor.sigmoid (1.0e-4f, 0.0f, 0.0f, 0.6f / processor.sigmoid (0.6f, 0.0f, 0.0f, 1.0f)) / 1.0e-4f;
        // Only the second half is measured, so the filter's start-up has died away; at 19.95 Hz
        // those 1.5 seconds still hold about 30 periods. Dividing by the input amplitude and the
        // slope leaves the filter's gain. The slope alone would shift the result by 0.0026 dB, a
        // quarter of the tolerance.
        const double gain = toneAmplitude (out[0], c.frequency, rate, n / 2, n) / 0.01 / slope;

        EXPECT_NEAR (toDecibels (gain), -3.0103, 0.01) << "band " << c.band << " at " << c.frequency << " Hz";
    }
}
} // namespace
