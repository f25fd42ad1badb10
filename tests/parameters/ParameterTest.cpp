/*
 * Pins down the 26 parameters of the processor: their names, start values, storage and effect. The
 * simple tests write through set and read back through get, text or save. The later ones look at
 * the result of a set, either in the compression curve from getCompGraph or by rendering the same
 * input twice, with and without the set, and comparing the output bytes. Those renders build a
 * fresh processor each time, so the set is the only difference between two runs.
 */
#include "ParameterTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace ParameterTestSupport;

namespace
{
// The position is the parameter index. Two crossover entries come first, then six per band from 2,
// 8 and 14, then the global ones from 20. MidThreshold, for example, is 8 + 3 = 11. Tests that use
// bare numbers rely on this order.
const char* const expectedNames[26] = {
    "HighFrequency", "LowFrequency",
    "BassPre", "BassAttack", "BassRelease", "BassThreshold", "BassRatio", "BassPost",
    "MidPre", "MidAttack", "MidRelease", "MidThreshold", "MidRatio", "MidPost",
    "TreblePre", "TrebleAttack", "TrebleRelease", "TrebleThreshold", "TrebleRatio", "TreblePost",
    "Drive", "Shape", "SoftKnee", "Tape", "Bypass", "Level"
};

// In the order of the names. The next-block test also derives its changed values from this table,
// so a new default here alters what that test sets.
const float expectedDefaults[26] = {
    0.25f, 0.75f,
    0.5f, 0.2f, 0.5f, 0.3f, 0.3f, 0.5f,
    0.5f, 0.1f, 0.2f, 0.4f, 0.4f, 0.5f,
    0.5f, 0.1f, 0.1f, 0.25f, 0.5f, 0.5f,
    0.25f, 0.25f, 1.0f, 1.0f, 0.0f, 0.5f
};

// These three read back as exactly 0 or 1, unlike the other parameters, which return what was
// stored.
bool isSwitch (int index) { return index >= 22 && index <= 24; }
} // namespace

TEST (Parameters, NamesAndDefaults)
{
    OmbrivoxAudioProcessor p;
    ASSERT_EQ (count (p), 26);

    for (int i = 0; i < 26; ++i)
    {
        EXPECT_EQ (name (p, i), expectedNames[i]) << i;
        EXPECT_EQ (bitsOf (get (p, i)), bitsOf (expectedDefaults[i])) << expectedNames[i];
    }

    // Covers the first index past either end and values far outside, where a lookup must answer
    // with an empty name and 0.
    for (int outside : { -1, 26, 1000, std::numeric_limits<int>::min() })
    {
        EXPECT_EQ (name (p, outside), "") << outside;
        EXPECT_EQ (get (p, outside), 0.0f) << outside;
    }

    // Reading is no change: the record still holds its start value of -1.
    EXPECT_EQ (p.getLastChangedParameter(), -1);
}

TEST (Parameters, FloatValuesAreStoredUnchanged)
{
    OmbrivoxAudioProcessor p;
    // Values outside 0 to 1, very large ones and the smallest denormal are included to show that
    // nothing is clamped, rounded or flushed to zero. The bits are compared, so even a change of
    // sign on zero would show.
    const float values[] = { 0.0f, 1.0f, 0.123456789f, 1.0e-30f, -0.5f, 1.5f, 3.0e38f,
                             std::numeric_limits<float>::denorm_min() };

    for (int i = 0; i < 26; ++i)
    {
        if (isSwitch (i))
            continue;

        for (float v : values)
        {
            set (p, i, v);
            EXPECT_EQ (bitsOf (get (p, i)), bitsOf (v)) << expectedNames[i] << " " << v;
            EXPECT_EQ (p.getLastChangedParameter(), i);
        }
    }
}

TEST (Parameters, SwitchesTurnOnAtOneHalf)
{
    struct Case
    {
        float value;
        float reads;
    };
    // The nextafter entry is the largest float below 0.5, which puts the threshold at exactly 0.5.
    // NaN must read as off, as it does with a plain "at least 0.5" comparison.
    const Case cases[] = { { 0.5f, 1.0f }, { 0.49f, 0.0f }, { std::nextafter (0.5f, 0.0f), 0.0f }, { 1.0f, 1.0f }, { 0.0f, 0.0f }, { 7.0f, 1.0f }, { -1.0f, 0.0f }, { std::numeric_limits<float>::quiet_NaN(), 0.0f }, { std::numeric_limits<float>::infinity(), 1.0f } };

    OmbrivoxAudioProcessor p;

    for (int i = 22; i <= 24; ++i)
        for (const auto& c : cases)
        {
            set (p, i, c.value);
            EXPECT_EQ (bitsOf (get (p, i)), bitsOf (c.reads)) << expectedNames[i] << " " << c.value;
        }
}

TEST (Parameters, IndexOutsideTheSetStoresNothingButIsRecorded)
{
    OmbrivoxAudioProcessor p;
    prepare (p, 2, 44100.0, 256);
    // Taken before the stray sets and compared at the end: a value written to a wrong slot would
    // show up in the saved state.
    const auto before = save (p);

    for (int outside : { 26, -1, -7, 99 })
    {
        set (p, outside, 0.7f);
        EXPECT_EQ (p.getLastChangedParameter(), outside);
        EXPECT_EQ (text (p, outside), "0 %");
        EXPECT_EQ (name (p, outside), "");
    }

    EXPECT_EQ (save (p), before);
}

// A set reconfigures the band compressors at once: the compression curve the
// editor reads comes from channel 0's compressor of each band.
TEST (Parameters, BandSetsReconfigureOnlyTheirBand)
{
    OmbrivoxAudioProcessor p;
    prepare (p, 2, 48000.0, 256);

    // Samples the curve from the settings in force at the time of the call. The two levels are
    // required by getCompGraph but not used here.
    auto curve = [&p] (int band) {
        std::vector<float> values (30);
        float in = 0.0f, out = 0.0f;
        p.getCompGraph (values.data(), 30, band, in, out);
        return values;
    };

    for (int band = 0; band < 3; ++band)
    {
        // Sampled again for each band, since the bands handled earlier have already moved away
        // from their defaults.
        const std::vector<float> before[3] = { curve (0), curve (1), curve (2) };

        // Both values differ from the defaults of all three bands, so the curve has to move
        // whichever band is set.
        set (p, parameters::bandNames[band] + "Threshold", 0.1f);
        set (p, parameters::bandNames[band] + "Ratio", 0.9f);

        for (int other = 0; other < 3; ++other)
        {
            if (other == band)
                EXPECT_NE (curve (other), before[other]) << band;
            else
                EXPECT_EQ (curve (other), before[other]) << band << " moved " << other;
        }
    }

    // The soft-knee switch reaches all three bands.
    const std::vector<float> soft[3] = { curve (0), curve (1), curve (2) };
    // The knee starts switched on, so turning it off is the change.
    set (p, 22, 0.0f);
    for (int band = 0; band < 3; ++band)
        EXPECT_NE (curve (band), soft[band]) << band;
}

// Setting a parameter to the value it already has must not disturb the signal:
// setters never reset running state. Only Tape restarts its filters, which is
// what a Tape set does.
TEST (Parameters, SettingTheSameValueLeavesTheAudioUntouched)
{
    constexpr int blockSize = 256;
    const auto input = bandTones (2, 44100.0, blockSize * 8, blockSize * 4, blockSize * 4);

    // Renders the whole input block by block on a fresh processor. An index of -1 sets nothing and
    // gives the reference. The input must be a whole number of blocks long, or the last view would
    // run past its end.
    auto render = [&] (int indexToReset) {
        OmbrivoxAudioProcessor p;
        prepare (p, 2, 44100.0, blockSize);
        juce::AudioBuffer<float> out (input);

        for (int start = 0; start < out.getNumSamples(); start += blockSize)
        {
            // The set falls between blocks, at sample 2048, when the filters and compressors
            // already carry state that a reset would disturb.
            if (start == blockSize * 8 && indexToReset >= 0)
                set (p, indexToReset, get (p, indexToReset));

            juce::AudioBuffer<float> block (out.getArrayOfWritePointers(), 2, start, blockSize);
            processLocked (p, block);
        }
        return out;
    };

    const auto reference = render (-1);

    for (int i = 0; i < 26; ++i)
    {
        const auto out = render (i);
        bool identical = true;
        // Comparing bytes is stricter than comparing floats: 0 and -0 count as different.
        for (int ch = 0; ch < 2; ++ch)
            identical = identical && std::memcmp (out.getReadPointer (ch), reference.getReadPointer (ch), sizeof (float) * static_cast<size_t> (out.getNumSamples())) == 0;

        if (i == 23)
            EXPECT_FALSE (identical) << "a Tape set restarts the tape filters";
        else
            EXPECT_TRUE (identical) << expectedNames[i];
    }
}

// A changed value takes effect from the next block on, never inside one.
TEST (Parameters, EveryParameterReachesTheSignalFromTheNextBlock)
{
    // The set lands where the loud start turns quiet: the quiet part shows a
    // release change, the loud end an attack, threshold or ratio change.
    constexpr int blockSize = 256;
    // The set comes before block 32, so at sample 8192, and everything ahead of it must match the
    // reference.
    constexpr int setBlock = 32;
    const auto input = bandTones (2, 44100.0, blockSize * setBlock, blockSize * 256, blockSize * 64);

    auto render = [&] (int index, float value) {
        OmbrivoxAudioProcessor p;
        prepare (p, 2, 44100.0, blockSize);
        juce::AudioBuffer<float> out (input);

        for (int start = 0; start < out.getNumSamples(); start += blockSize)
        {
            if (start == blockSize * setBlock && index >= 0)
                set (p, index, value);

            juce::AudioBuffer<float> block (out.getArrayOfWritePointers(), 2, start, blockSize);
            processLocked (p, block);
        }
        return out;
    };

    const auto reference = render (-1, 0.0f);
    const size_t headBytes = sizeof (float) * blockSize * setBlock;

    for (int i = 0; i < 26; ++i)
    {
        // Moves to the other side of one half so that switches flip as well: Bypass goes from 0 to
        // 0.9 and reads on, Tape from 1 to 0.05 and reads off. A default of exactly 0.5 goes to
        // 0.05.
        const float changed = expectedDefaults[i] < 0.5f ? 0.9f : 0.05f;
        const auto out = render (i, changed);

        for (int ch = 0; ch < 2; ++ch)
        {
            EXPECT_EQ (std::memcmp (out.getReadPointer (ch), reference.getReadPointer (ch), headBytes), 0)
                << expectedNames[i] << " changed blocks before its set";

            // One differing sample is enough. Each channel is checked by itself, so a set that
            // reached only one of them would fail.
            bool differs = false;
            for (int s = blockSize * setBlock; s < out.getNumSamples() && ! differs; ++s)
                differs = out.getSample (ch, s) != reference.getSample (ch, s);
            EXPECT_TRUE (differs) << expectedNames[i] << " had no effect on channel " << ch;
        }
    }
}

TEST (Parameters, SetsBeforePreparingConfigureTheNextPrepare)
{
    // Both processors get the same bass threshold, bass ratio and knee, one before preparing and
    // one after. Equal curves for band 0 show that the order does not matter.
    OmbrivoxAudioProcessor early, late;
    set (early, 5, 0.05f);
    set (early, 6, 0.95f);
    set (early, 22, 0.0f);
    prepare (early, 1, 44100.0, 128);

    prepare (late, 1, 44100.0, 128);
    set (late, 5, 0.05f);
    set (late, 6, 0.95f);
    set (late, 22, 0.0f);

    std::vector<float> a (30), b (30);
    float in = 0.0f, out = 0.0f;
    early.getCompGraph (a.data(), 30, 0, in, out);
    late.getCompGraph (b.data(), 30, 0, in, out);
    EXPECT_EQ (a, b);
}

TEST (Parameters, FixedAnswers)
{
    OmbrivoxAudioProcessor p;
    EXPECT_EQ (p.getName(), "Ombrivox");
    EXPECT_EQ (p.getInputChannelName (0), "1");
    EXPECT_EQ (p.getInputChannelName (1), "2");
    EXPECT_EQ (p.getOutputChannelName (0), "1");
    EXPECT_EQ (p.getOutputChannelName (11), "12");

    for (int i : { 0, 1, 5, -1 })
    {
        EXPECT_TRUE (p.isInputChannelStereoPair (i));
        EXPECT_TRUE (p.isOutputChannelStereoPair (i));
    }

    EXPECT_FALSE (p.acceptsMidi());
    EXPECT_FALSE (p.producesMidi());
    EXPECT_EQ (p.getNumPrograms(), 0);
    EXPECT_EQ (p.getCurrentProgram(), 0);
    EXPECT_EQ (p.getTailLengthSeconds(), 0.0);

    // The program calls must change neither the saved state nor the last changed index.
    const auto before = save (p);
    p.setCurrentProgram (5);
    p.changeProgramName (0, "Loud");
    EXPECT_EQ (p.getCurrentProgram(), 0);
    EXPECT_EQ (p.getProgramName (5), "");
    EXPECT_EQ (p.getProgramName (0), "");
    EXPECT_EQ (save (p), before);
    EXPECT_EQ (p.getLastChangedParameter(), -1);
}

TEST (Parameters, EveryParameterIsAutomatableAndNoneMeta)
{
    OmbrivoxAudioProcessor p;
    juce::AudioProcessor& base = p;
    // The base class marks these calls as deprecated, so the warning is silenced for this loop
    // alone.
    JUCE_BEGIN_IGNORE_WARNINGS_GCC_LIKE ("-Wdeprecated-declarations")
    for (int i = 0; i < 26; ++i)
    {
        EXPECT_TRUE (base.isParameterAutomatable (i));
        EXPECT_FALSE (base.isMetaParameter (i));
    }
    JUCE_END_IGNORE_WARNINGS_GCC_LIKE
}
