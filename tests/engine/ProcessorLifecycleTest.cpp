#include "EngineTestSupport.h"
#include "ReferenceEngine.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{
using namespace enginetest;

//==============================================================================
TEST (TapeSwitch, EverySettingRebuildsTheSectionsWithZeroState)
{
    // With Tape off and Level 0.5 the output is exactly the bands' sum, and
    // the equaliser sits after everything that has state of its own, so the
    // Tape-on output must be a fresh six-section equaliser run over that sum
    // from each rebuild on.
    const double rate = 44100.0;
    const auto input = loudAndQuiet (2, 60000, rate, 5);
    const int block = 500;

    OmbrivoxAudioProcessor dry;
    parameters::set (dry, "Tape", 0.0f);
    prepare (dry, 2, rate, block);
    const auto sum = runInBlocks (dry, input, { block });

    OmbrivoxAudioProcessor wet;
    prepare (wet, 2, rate, block);

    // Block index -> the Tape value set before it.
    const std::vector<std::pair<int, float>> script = { { 30, 1.0f }, { 50, 0.0f }, { 70, 0.0f }, { 80, 0.7f } };

    std::vector<std::vector<ref::Section>> eqs (2, ref::tapeSections (rate));
    bool tapeOn = true;
    juce::MidiBuffer midi;

    for (int b = 0; b * block < 60000; ++b)
    {
        for (const auto& [at, value] : script)
            if (at == b)
            {
                parameters::set (wet, "Tape", value);
                tapeOn = value >= 0.5f;
                eqs.assign (2, tapeOn ? ref::tapeSections (rate) : std::vector<ref::Section>());
            }

        juce::AudioBuffer<float> buffer (2, block);
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < block; ++i)
                buffer.setSample (ch, i, input[(size_t) ch][(size_t) (b * block + i)]);
        wet.processBlock (buffer, midi);

        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < block; ++i)
            {
                const float s = sum[(size_t) ch][(size_t) (b * block + i)];
                const float expected = tapeOn ? (0.5f * ref::runSummed (eqs[(size_t) ch], s)) * 2.0f : s;
                ASSERT_EQ (buffer.getSample (ch, i), expected) << "block " << b << " channel " << ch << " sample " << i;
            }
    }
}

TEST (TapeSwitch, SettingItBeforePrepareOrAfterReleaseIsHarmless)
{
    OmbrivoxAudioProcessor processor;
    parameters::set (processor, "Tape", 0.0f);
    parameters::set (processor, "Tape", 1.0f);
    prepare (processor, 2, 44100.0, 256);
    processor.releaseResources();
    parameters::set (processor, "Tape", 0.0f);
    parameters::set (processor, "Tape", 1.0f);
    EXPECT_EQ (parameters::get (processor, "Tape"), 1.0f);
}

//==============================================================================
TEST (ProcessorLifecycle, SettingAParameterToItsValueMidStreamKeepsEveryHistory)
{
    // A reset of a crossover section, a detector or an envelope would show as
    // a difference; only the Tape switch rebuilds (tested above).
    const double rate = 48000.0;
    const auto input = loudAndQuiet (2, 30000, rate, 12);

    OmbrivoxAudioProcessor plain;
    prepare (plain, 2, rate, 512);
    const auto expected = runInBlocks (plain, input, { 512 });

    for (int index = 0; index < OmbrivoxAudioProcessor::numParameters; ++index)
    {
        if (index == OmbrivoxAudioProcessor::tapeParam)
            continue;

        OmbrivoxAudioProcessor processor;
        prepare (processor, 2, rate, 512);
        const float value = parameters::get (processor, index);

        Channels first (2), second (2);
        for (int ch = 0; ch < 2; ++ch)
        {
            first[(size_t) ch].assign (input[(size_t) ch].begin(), input[(size_t) ch].begin() + 15000);
            second[(size_t) ch].assign (input[(size_t) ch].begin() + 15000, input[(size_t) ch].end());
        }
        auto out = runInBlocks (processor, first, { 512 });
        parameters::set (processor, index, value);
        const auto rest = runInBlocks (processor, second, { 512 });
        for (int ch = 0; ch < 2; ++ch)
            out[(size_t) ch].insert (out[(size_t) ch].end(), rest[(size_t) ch].begin(), rest[(size_t) ch].end());

        EXPECT_TRUE (identical (out, expected)) << "parameter " << index;
    }
}

TEST (ProcessorLifecycle, ASecondPrepareRestartsSignalStateOnly)
{
    const double rate = 44100.0;
    const auto warmUp = loudAndQuiet (2, 30000, rate, 1);
    const auto probe = loudAndQuiet (2, 30000, rate, 2);

    for (const double secondRate : { 44100.0, 48000.0 })
    {
        OmbrivoxAudioProcessor processor;
        parameters::set (processor, "BassRatio", 0.9f);
        parameters::set (processor, "HighFrequency", 0.6f);
        processor.setSolo (1, true);
        processor.setSolo (2, true);
        prepare (processor, 2, rate, 512);
        runInBlocks (processor, warmUp, { 512 });
        parameters::set (processor, "Shape", 0.4f);

        const int count = processor.getNewDataCount (false);
        std::vector<DisplayData> history;
        for (int k = 0; k < OmbrivoxAudioProcessor::ringSize; ++k)
            history.push_back (processor.getDisplayData (k));
        std::vector<float> params;
        for (int i = 0; i < OmbrivoxAudioProcessor::numParameters; ++i)
            params.push_back (parameters::get (processor, i));

        prepare (processor, 2, secondRate, 512);

        EXPECT_EQ (processor.getNewDataCount (false), count);
        for (int k = 0; k < OmbrivoxAudioProcessor::ringSize; ++k)
        {
            const auto d = processor.getDisplayData (k);
            for (int b = 0; b < 3; ++b)
            {
                ASSERT_EQ (d.inLevel[b], history[(size_t) k].inLevel[b]);
                ASSERT_EQ (d.outLevel[b], history[(size_t) k].outLevel[b]);
                ASSERT_EQ (d.gainLevel[b], history[(size_t) k].gainLevel[b]);
            }
        }
        for (int i = 0; i < OmbrivoxAudioProcessor::numParameters; ++i)
            EXPECT_EQ (parameters::get (processor, i), params[(size_t) i]) << i;
        EXPECT_FALSE (processor.getSolo (0));
        EXPECT_TRUE (processor.getSolo (1));
        EXPECT_TRUE (processor.getSolo (2));
        EXPECT_EQ (processor.getLastChangedParameter(), 21);

        // From here on it sounds exactly like a processor that never played.
        OmbrivoxAudioProcessor fresh;
        parameters::set (fresh, "BassRatio", 0.9f);
        parameters::set (fresh, "HighFrequency", 0.6f);
        parameters::set (fresh, "Shape", 0.4f);
        fresh.setSolo (1, true);
        fresh.setSolo (2, true);
        prepare (fresh, 2, secondRate, 512);

        EXPECT_TRUE (identical (runInBlocks (processor, probe, { 512 }), runInBlocks (fresh, probe, { 512 }))) << secondRate;
    }
}

//==============================================================================
// A processor that also accepts a mono input on a stereo output, to reach the
// clearing of outputs above the input count.
struct MonoIntoStereo : OmbrivoxAudioProcessor
{
    bool isBusesLayoutSupported (const BusesLayout& layouts) const override
    {
        return layouts.getMainInputChannelSet().size() <= layouts.getMainOutputChannelSet().size();
    }
};

TEST (ProcessorLifecycle, OutputsAboveTheInputCountAreCleared)
{
    MonoIntoStereo processor;
    processor.setPlayConfigDetails (1, 2, 44100.0, 256);
    ASSERT_EQ (processor.getTotalNumInputChannels(), 1);
    ASSERT_EQ (processor.getTotalNumOutputChannels(), 2);
    processor.prepareToPlay (44100.0, 256);

    OmbrivoxAudioProcessor mono;
    prepare (mono, 1, 44100.0, 256);

    const auto input = loudAndQuiet (2, 5000, 44100.0, 4);
    const auto out = runInBlocks (processor, input, { 256 });
    const auto expected = runInBlocks (mono, Channels { input[0] }, { 256 });

    EXPECT_TRUE (identical (Channels { out[0] }, expected));
    for (const float y : out[1])
        ASSERT_EQ (y, 0.0f);
}

TEST (ProcessorLifecycle, UnpreparedOrReleasedClearsEveryOutputAndStillMeters)
{
    OmbrivoxAudioProcessor processor;
    const auto input = loudAndQuiet (2, 2000, 44100.0, 6);
    const Channels silence (2, std::vector<float> (2000, 0.0f));

    EXPECT_TRUE (identical (runInBlocks (processor, input, { 100 }), silence));
    EXPECT_EQ (processor.getNewDataCount (true), 20);

    prepare (processor, 2, 44100.0, 100);
    runInBlocks (processor, input, { 100 });
    processor.releaseResources();
    EXPECT_EQ (processor.getNumPreparedChannels(), 0);

    EXPECT_TRUE (identical (runInBlocks (processor, input, { 100 }), silence));
    EXPECT_EQ (processor.getNewDataCount (false), 40);
    const auto d = processor.getDisplayData (OmbrivoxAudioProcessor::ringSize - 1);
    for (int b = 0; b < 3; ++b)
    {
        EXPECT_EQ (d.inLevel[b], 0.0f);
        EXPECT_EQ (d.outLevel[b], 0.0f);
        EXPECT_EQ (d.gainLevel[b], 1.0f);
    }
}

TEST (ProcessorLifecycle, ABufferWithFewerChannelsThanPreparedIsProcessedAsFarAsItGoes)
{
    const double rate = 44100.0;
    const auto input = loudAndQuiet (2, 20000, rate, 9);

    OmbrivoxAudioProcessor stereo;
    prepare (stereo, 2, rate, 512);
    const auto both = runInBlocks (stereo, input, { 512 });

    // Channels are independent, so the first channel alone sounds the same.
    OmbrivoxAudioProcessor processor;
    prepare (processor, 2, rate, 512);
    const auto first = runInBlocks (processor, Channels { input[0] }, { 512 }, 1);
    EXPECT_TRUE (identical (first, Channels { both[0] }));

    // A buffer with no channel at all still gives one record per call.
    const int before = processor.getNewDataCount (false);
    juce::AudioBuffer<float> none (0, 256);
    juce::MidiBuffer midi;
    processor.processBlock (none, midi);
    EXPECT_EQ (processor.getNewDataCount (false), (before + 1) % OmbrivoxAudioProcessor::ringSize);
}

//==============================================================================
TEST (ProcessorLifecycle, LowSampleRatesStayStable)
{
    // At these rates the top of the HighFrequency range and the tape shelf
    // and presence peak lie at or beyond half the rate; their designs must be
    // held below it, or the filters ring or blow up.
    for (const double rate : { 8000.0, 11025.0, 16000.0, 20000.0, 22050.0, 32000.0, 39000.0 })
    {
        OmbrivoxAudioProcessor processor;
        parameters::set (processor, "HighFrequency", 1.0f);
        parameters::set (processor, "LowFrequency", 1.0f);
        parameters::set (processor, "Shape", 0.0f);
        parameters::set (processor, "Drive", 1.0f);
        parameters::set (processor, "Level", 1.0f);
        prepare (processor, 2, rate, 256);

        const int n = (int) (rate * 4);
        auto input = loudAndQuiet (2, n, rate, 13);
        for (auto& channel : input)
            for (int i = n / 2; i < n; ++i)
                channel[(size_t) i] = 0.0f;
        // A full-scale tone near the top of the band, the worst case for a section near half the rate.
        for (int i = 0; i < (int) rate; ++i)
            input[0][(size_t) i] += (float) (0.5 * std::sin (2.0 * 3.141592653589793 * 0.45 * i));

        const auto out = runInBlocks (processor, input, { 256 });
        double peak = 0.0, tail = 0.0;
        for (const auto& channel : out)
            for (int i = 0; i < n; ++i)
            {
                ASSERT_TRUE (std::isfinite (channel[(size_t) i])) << rate << " Hz, sample " << i;
                peak = std::max (peak, (double) std::abs (channel[(size_t) i]));
                if (i > n - (int) (rate / 2))
                    tail = std::max (tail, (double) std::abs (channel[(size_t) i]));
            }

        // After the input falls silent everything dies away; what remains is
        // the float recursions' own rounding residue, about -100 dB, as at 44.1 kHz.
        EXPECT_LT (peak, 8.0) << rate;
        EXPECT_LT (tail, 1.0e-4) << rate;

        // The bass, mid and treble still add up: a treble section that is
        // still a high-pass keeps a low tone out of the treble band.
        OmbrivoxAudioProcessor treble;
        parameters::set (treble, "HighFrequency", 1.0f);
        parameters::set (treble, "Drive", 0.0f);
        parameters::set (treble, "Shape", 0.0f);
        parameters::set (treble, "Tape", 0.0f);
        treble.setSolo (2, true);
        prepare (treble, 1, rate, 256);
        const int m = (int) rate;
        const auto low = runInBlocks (treble, Channels { tone (100.0, 0.01, rate, m) }, { 256 });
        EXPECT_LT (toneAmplitude (low[0], 100.0, rate, m / 2, m), 0.0002) << rate;
    }
}

TEST (ProcessorLifecycle, ANaNInputSampleDoesNotLockUpTheOutput)
{
    OmbrivoxAudioProcessor processor;
    prepare (processor, 1, 44100.0, 512);
    auto input = loudAndQuiet (1, 8000, 44100.0, 3);
    input[0][1000] = std::numeric_limits<float>::quiet_NaN();
    const auto out = runInBlocks (processor, input, { 512 });

    for (int i = 1010; i < 8000; ++i)
        ASSERT_TRUE (std::isfinite (out[0][(size_t) i])) << i;
}
} // namespace

namespace
{
// A host that prepares before it knows its sample rate (0 or less) gets the
// same sound as at 44.1 kHz, not a division by zero in the time constants.
TEST (ProcessorLifecycle, AHostRateOfZeroOrLessIsTakenAs44100)
{
    const auto input = loudAndQuiet (2, 20000, 44100.0, 21);

    OmbrivoxAudioProcessor reference;
    prepare (reference, 2, 44100.0, 512);
    const auto expected = runInBlocks (reference, input, { 512 });

    for (const double rate : { 0.0, -1.0 })
    {
        OmbrivoxAudioProcessor processor;
        prepare (processor, 2, rate, 512);
        EXPECT_TRUE (identical (runInBlocks (processor, input, { 512 }), expected)) << rate;
    }
}
} // namespace
