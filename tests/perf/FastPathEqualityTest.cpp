// The processor's optimised signal path must give exactly the samples and the
// metering records of the straightforward one, for long and varied material,
// every block size a host may send and a table of settings that reaches every
// branch of the gain computer, the saturation and the equaliser.

#include "Effects/SignalPathFormSeam.h"
#include "PluginProcessor.h"
#include "ReferenceEngine.h"
#include "TestSignal.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace
{
struct Change
{
    int index;
    float value;
};

// A set of changes due at one time. They are applied before the first block that starts at or
// after that time, never inside a block.
struct Automation
{
    double atSeconds;
    std::vector<Change> changes;
    int soloBand = -1; // >= 0: toggle this band's solo flag
};

struct Case
{
    // Also the suffix of the test name and the source of the seed for the audio. It must be unique
    // and made of letters and digits so that the test framework accepts it.
    std::string name;
    double sampleRate;
    int channels;
    // The block size announced to the processor before playback. The blocks really sent follow
    // their own table and may be far larger.
    int preparedBlock;
    double seconds;
    std::vector<Change> settings;
    std::vector<int> soloBands;
    std::vector<Automation> automation;
    float peak = 1.0f;
    bool flushDenormals = false; // both paths under the FTZ/DAZ mode hosts and wrappers set
};

// Names without a number count on from the one before. The explicit 2, 8, 14 and 20 restate where
// each group starts, and Level ends up as 25.
enum : int
{
    HighFrequency = 0, LowFrequency = 1,
    BassPre = 2, BassAttack, BassRelease, BassThreshold, BassRatio, BassPost,
    MidPre = 8, MidAttack, MidRelease, MidThreshold, MidRatio, MidPost,
    TreblePre = 14, TrebleAttack, TrebleRelease, TrebleThreshold, TrebleRatio, TreblePost,
    Drive = 20, Shape, SoftKnee, Tape, Bypass, Level
};

// Expects the index of a Bass parameter and gives the same value to the matching Mid and Treble
// ones, 6 and 12 further on: BassThreshold, 5, also sets 11 and 17.
std::vector<Change> allBands (int bassIndex, float value)
{
    return { { bassIndex, value }, { bassIndex + 6, value }, { bassIndex + 12, value } };
}

// Keeps the order of the parts. Changes are applied one after another, so where two parts name the
// same parameter the later one wins.
std::vector<Change> join (std::initializer_list<std::vector<Change>> parts)
{
    std::vector<Change> out;
    for (auto& p : parts)
        out.insert (out.end(), p.begin(), p.end());
    return out;
}

// Host block sizes, from single samples to blocks far beyond the prepared size,
// including empty blocks.
constexpr int blockSizes[] = { 1, 2, 3, 5, 16, 31, 64, 100, 128, 255, 256, 257, 480, 511, 512, 513,
                               1000, 1024, 2047, 2048, 4095, 4096, 0, 7, 1 };

// Compares the bytes, so zero and negative zero count as different and a NaN matches only a NaN
// with the same bits. An ordinary comparison would accept the first and reject the second.
bool sameBits (float a, float b)
{
    return std::memcmp (&a, &b, sizeof (float)) == 0;
}

// A mismatch ends this helper at the first differing level, but not the caller's loop, which goes
// on with the next block.
void expectSameRecord (const DisplayData& fast, const ref::Record& ref, long block)
{
    for (int b = 0; b < 3; ++b)
    {
        ASSERT_TRUE (sameBits (fast.inLevel[b], ref.in[b])) << "block " << block << " band " << b << " inLevel " << fast.inLevel[b] << " vs " << ref.in[b];
        ASSERT_TRUE (sameBits (fast.outLevel[b], ref.out[b])) << "block " << block << " band " << b << " outLevel " << fast.outLevel[b] << " vs " << ref.out[b];
        ASSERT_TRUE (sameBits (fast.gainLevel[b], ref.gain[b])) << "block " << block << " band " << b << " gainLevel " << fast.gainLevel[b] << " vs " << ref.gain[b];
    }
}

// setParameter is marked as deprecated in JUCE; the warning is silenced for this one function,
// through which all changes to the two processors pass.
JUCE_BEGIN_IGNORE_WARNINGS_GCC_LIKE ("-Wdeprecated-declarations")
void apply (OmbrivoxAudioProcessor& fast, ref::Processor& ref, const Change& c)
{
    fast.setParameter (c.index, c.value);
    ref.setParameter (c.index, c.value);
}
JUCE_END_IGNORE_WARNINGS_GCC_LIKE

void renderAndCompare (const Case& c, std::uint64_t seed)
{
    // Held by pointer so that the flush mode is set only for cases that ask for it, yet lasts to
    // the end of the function. It must cover both processors, because flushing in only one would
    // make tiny values differ.
    std::unique_ptr<juce::ScopedNoDenormals> noDenormals;
    if (c.flushDenormals)
        noDenormals = std::make_unique<juce::ScopedNoDenormals>();

    OmbrivoxAudioProcessor fast;
    ref::Processor ref;

    // Settings and solo flags are in place before either processor is prepared, so the first
    // sample is already rendered with them.
    for (auto& s : c.settings)
        apply (fast, ref, s);
    for (int band : c.soloBands)
    {
        fast.setSolo (band, true);
        ref.setSolo (band, true);
    }

    // The channel layout has to be set before prepareToPlay. The check below makes sure that it
    // was taken over, as otherwise the two sides would process different numbers of channels.
    fast.setPlayConfigDetails (c.channels, c.channels, c.sampleRate, c.preparedBlock);
    fast.prepareToPlay (c.sampleRate, c.preparedBlock);
    ref.prepare (c.sampleRate, c.channels);
    ASSERT_EQ (fast.getNumPreparedChannels(), c.channels);

    const auto input = testsignal::programme (c.channels, c.sampleRate, c.seconds, seed, c.peak);
    const auto total = input[0].size();

    // 4096 is the largest entry in the table of block sizes, so neither store ever has to grow
    // during the run.
    juce::AudioBuffer<float> fastBuffer (c.channels, 4096);
    std::vector<std::vector<float>> refStore (static_cast<size_t> (c.channels), std::vector<float> (4096));
    std::vector<float*> refChannels;
    for (auto& v : refStore)
        refChannels.push_back (v.data());

    juce::MidiBuffer midi;
    // A local copy of the solo flags, because the automation toggles a band and has to know its
    // present state. It starts from the same bands that were switched on above.
    bool solo[3] = { false, false, false };
    for (int band : c.soloBands)
        solo[band] = true;

    size_t pos = 0;
    size_t nextAutomation = 0;
    long block = 0;
    // Clears the count of new records, so that the check after each block sees only what that
    // block added.
    fast.getNewDataCount (true);

    while (pos < total)
    {
        // Only the next entry is examined, so the list must be in ascending time. At 48000 Hz an
        // entry for 0.5 s falls at sample 24000 and waits for the first block that starts there or
        // later; several due entries are applied together, in order.
        while (nextAutomation < c.automation.size() && c.automation[nextAutomation].atSeconds * c.sampleRate <= static_cast<double> (pos))
        {
            const auto& a = c.automation[nextAutomation++];
            for (auto& change : a.changes)
                apply (fast, ref, change);
            if (a.soloBand >= 0)
            {
                solo[a.soloBand] = ! solo[a.soloBand];
                fast.setSolo (a.soloBand, solo[a.soloBand]);
                ref.setSolo (a.soloBand, solo[a.soloBand]);
            }
        }

        // Walks through the size table again and again, indexed by the block counter, and shortens
        // the last block to what is left. One round of 25 blocks covers 17452 samples, so the
        // block boundaries keep falling at new places in the material.
        const int n = static_cast<int> (std::min<size_t> (total - pos, static_cast<size_t> (blockSizes[block % std::size (blockSizes)])));
        // Changes the visible length while reusing the storage. The old contents are neither kept
        // nor cleared, which is fine because the copy below overwrites every sample of the block.
        fastBuffer.setSize (c.channels, n, false, false, true);

        for (int ch = 0; ch < c.channels; ++ch)
        {
            const float* src = input[static_cast<size_t> (ch)].data() + pos;
            // Both sides work in place, so each needs its own copy of the input; the original
            // stays unchanged for the blocks that follow.
            std::memcpy (fastBuffer.getWritePointer (ch), src, sizeof (float) * static_cast<size_t> (n));
            std::memcpy (refChannels[static_cast<size_t> (ch)], src, sizeof (float) * static_cast<size_t> (n));
        }

        fast.processBlock (fastBuffer, midi);
        bool hasRecord = false;
        const auto refRecord = ref.processBlock (refChannels.data(), c.channels, n, hasRecord);

        for (int ch = 0; ch < c.channels; ++ch)
            for (int i = 0; i < n; ++i)
            {
                const float a = fastBuffer.getSample (ch, i);
                const float b = refChannels[static_cast<size_t> (ch)][i];
                ASSERT_TRUE (sameBits (a, b)) << c.name << ": block " << block << " (" << n << " samples at " << pos
                                              << "), channel " << ch << ", sample " << i << ": " << a << " vs " << b;
            }

        // The reference decides whether a block yields a record at all, and the fast path must add
        // exactly one or none to match. Reading with true clears the count for the next block.
        ASSERT_EQ (fast.getNewDataCount (true), hasRecord ? 1 : 0) << "block " << block;
        if (hasRecord)
            expectSameRecord (fast.getDisplayData (OmbrivoxAudioProcessor::ringSize - 1), refRecord, block);

        pos += static_cast<size_t> (n);
        // The counter advances even after an empty block, when the position does not. Without that
        // the loop would ask for the size 0 again for ever.
        ++block;
    }
}

std::vector<Case> cases()
{
    std::vector<Case> list;

    list.push_back ({ "Defaults48k", 48000.0, 2, 512, 30.0, {}, {}, {} });
    list.push_back ({ "Defaults44k", 44100.0, 2, 512, 30.0, {}, {}, {} });
    list.push_back ({ "TapeOff48k", 48000.0, 2, 512, 20.0, { { Tape, 0.0f } }, {}, {} });
    list.push_back ({ "HardKnee44k", 44100.0, 2, 256, 20.0, { { SoftKnee, 0.0f } }, {}, {} });

    // Every band compressing all the time, with a strong asymmetric saturation.
    list.push_back ({ "AllCompressSoft48k", 48000.0, 2, 512, 20.0,
                      join ({ allBands (BassThreshold, 0.0f), { { Shape, 0.8f }, { Drive, 0.9f } } }), {}, {} });
    // A ratio value of 1 stands for an infinite ratio. Together with the lowest threshold and the
    // hard knee it gives the strongest gain reduction the settings allow.
    list.push_back ({ "AllCompressHardTapeOff44k", 44100.0, 2, 512, 20.0,
                      join ({ allBands (BassThreshold, 0.0f), allBands (BassRatio, 1.0f),
                              { { SoftKnee, 0.0f }, { Tape, 0.0f }, { Shape, 1.0f }, { Drive, 1.0f } } }), {}, {} });

    // Nothing ever compresses; Shape 0 keeps silence exactly silent.
    list.push_back ({ "NeverCompressShape0", 48000.0, 2, 512, 15.0,
                      join ({ allBands (BassThreshold, 1.0f), { { Shape, 0.0f }, { Drive, 0.0f } } }), {}, {} });

    // Extreme ratios and the fastest and slowest time constants.
    list.push_back ({ "ExtremeRatiosAndTimes44k", 44100.0, 2, 512, 20.0,
                      { { BassRatio, 0.0f }, { MidRatio, 1.0f }, { TrebleRatio, 1.0f },
                        { BassAttack, 0.0f }, { BassRelease, 0.0f }, { MidAttack, 1.0f }, { MidRelease, 1.0f },
                        { TrebleAttack, 0.0f }, { TrebleRelease, 1.0f }, { BassThreshold, 0.05f }, { MidThreshold, 0.0f } },
                      {}, {} });

    // Thresholds at and above the soft knee's cut-off, and hot pre gains.
    list.push_back ({ "KneeCutOffAndHotPre48k", 48000.0, 2, 512, 15.0,
                      join ({ { { BassThreshold, 0.995f }, { MidThreshold, 0.99f }, { TrebleThreshold, 0.98f } },
                              allBands (BassPre, 1.0f), allBands (BassPost, 1.0f), { { Level, 1.0f } } }),
                      {}, {}, 2.0f });
    // The same idea with the hard knee and a peak of 4, so that the signal can pass even
    // thresholds set just below 0 dB.
    list.push_back ({ "KneeCutOffHard48k", 48000.0, 2, 512, 10.0,
                      join ({ { { BassThreshold, 0.995f }, { MidThreshold, 0.99f }, { TrebleThreshold, 0.9999f }, { SoftKnee, 0.0f } },
                              allBands (BassPre, 1.0f) }),
                      {}, {}, 4.0f });

    // Solo bands are counted 0 for Bass, 1 for Mid and 2 for Treble.
    list.push_back ({ "SoloMid", 48000.0, 2, 512, 10.0, {}, { 1 }, {} });
    list.push_back ({ "SoloBassTrebleShape0", 44100.0, 2, 512, 10.0, { { Shape, 0.0f } }, { 0, 2 }, {} });

    list.push_back ({ "CrossoverExtremesLevel0", 44100.0, 2, 512, 10.0,
                      { { LowFrequency, 0.0f }, { HighFrequency, 1.0f }, { Level, 0.0f }, { Drive, 0.0f } }, {}, {} });
    list.push_back ({ "CrossoversMeet", 48000.0, 2, 512, 10.0,
                      { { LowFrequency, 1.0f }, { HighFrequency, 0.0f }, { BassPre, 0.0f }, { TreblePost, 0.0f } }, {}, {} });

    {
        Case flushing { "DenormalsFlushed48k", 48000.0, 2, 512, 10.0, { { Shape, 0.5f }, { BassThreshold, 0.0f } }, {}, {} };
        // Set by name because it is the last field, behind the peak, which keeps its default of 1
        // here.
        flushing.flushDenormals = true;
        list.push_back (flushing);
    }
    list.push_back ({ "Mono44k", 44100.0, 1, 512, 20.0, { { Shape, 0.6f } }, {}, {} });
    // Prepared for 64 samples but fed blocks of up to 4096, so the processor has to cope with
    // blocks 64 times the announced size.
    list.push_back ({ "SmallPreparedBlock", 48000.0, 2, 64, 15.0, { { BassThreshold, 0.1f } }, {}, {} });
    list.push_back ({ "LargePreparedBlock", 44100.0, 2, 4096, 15.0, {}, {}, {} });
    list.push_back ({ "UnknownPreparedBlock", 48000.0, 2, 0, 10.0, {}, {}, {} });

    // Settings moving while audio runs: every change lands between blocks.
    Case moving { "Automation", 48000.0, 2, 512, 40.0, {}, {}, {} };
    // 80 steps of half a second, the last at 39.5 s, fill the 40 s of the case. The different step
    // lengths below make the parameters change in ever new combinations.
    for (int k = 0; k < 80; ++k)
    {
        Automation a;
        a.atSeconds = 0.5 * k;
        // Gives a fixed but scattered value from 0 to 1 in hundredths: steps 0, 1, 2 and 3 give 0,
        // 0.37, 0.74 and 0.10. As 101 is prime, no value comes twice within the 80 steps.
        const float v = static_cast<float> ((k * 37) % 101) / 100.0f;
        a.changes.push_back ({ BassThreshold + 6 * (k % 3), v });
        // The band after the one whose threshold has just moved gets the mirrored value, so
        // threshold and ratio never change in the same band at one step.
        a.changes.push_back ({ BassRatio + 6 * ((k + 1) % 3), 1.0f - v });
        // Switches alternate each time they come up: the soft knee goes off at step 0, on at step
        // 4, off at step 8. Tape follows the same pattern every 6 steps.
        if (k % 4 == 0)
            a.changes.push_back ({ SoftKnee, (k / 4) % 2 == 0 ? 0.0f : 1.0f });
        if (k % 6 == 0)
            a.changes.push_back ({ Tape, (k / 6) % 2 == 0 ? 0.0f : 1.0f });
        if (k % 5 == 0)
            a.changes.push_back ({ Shape, (k % 10 == 0) ? 0.0f : v });
        // Bypass is on from the start until step 7, at 3.5 s, and then changes every 3.5 s, so
        // both entering and leaving it happen with audio running.
        if (k % 7 == 0)
            a.changes.push_back ({ Bypass, (k / 7) % 2 == 0 ? 1.0f : 0.0f });
        if (k % 3 == 0)
            a.changes.push_back ({ Drive, v });
        if (k % 9 == 0)
            a.changes.push_back ({ BassAttack + 6 * (k % 3), v });
        if (k % 11 == 0)
            a.changes.push_back ({ LowFrequency, v });
        // Toggles bands 0, 1 and 2 in turn every 4 seconds. After three toggles all of them are
        // soloed, and the next three release them again.
        if (k % 8 == 0)
            a.soloBand = (k / 8) % 3;
        moving.automation.push_back (a);
    }
    list.push_back (moving);

    return list;
}

// Selects no particular form, so these cases run on whichever one is active by default.
class FastPathEquality : public ::testing::TestWithParam<Case>
{
};

TEST_P (FastPathEquality, EverySampleAndRecordMatchTheStraightforwardPath)
{
    renderAndCompare (GetParam(), std::hash<std::string>() (GetParam().name));
}

INSTANTIATE_TEST_SUITE_P (Settings, FastPathEquality, ::testing::ValuesIn (cases()),
                          [] (const ::testing::TestParamInfo<Case>& info) { return info.param.name; });

// Processors without AVX2 take the standard library path for every
// transcendental step; it must give the same floats too. (The main table runs
// on the widest form this processor has.)
class StandardLibraryPathEquality : public ::testing::TestWithParam<Case>
{
protected:
    // A member, so the form is in force before the test body creates its processors and stays so
    // until the fixture is destroyed. The result of the search is used directly, so this form has
    // to exist on every machine.
    signalpathforms::ScopedForm form { *signalpathforms::find ("StandardLibrary") };
};

TEST_P (StandardLibraryPathEquality, EverySampleAndRecordMatchTheStraightforwardPath)
{
    // Checked before rendering, because the comparison would pass just as well on another form and
    // then prove nothing about this one.
    ASSERT_STREQ (signalpathforms::active().name, "StandardLibrary");
    renderAndCompare (GetParam(), std::hash<std::string>() (GetParam().name) + 1);
}

// A smaller set for the other forms, picked by name from the full table. A case renamed there
// drops out of this list without any error, so the names must be changed together.
std::vector<Case> standardLibraryCases()
{
    std::vector<Case> list;
    for (auto& c : cases())
        if (c.name == "Defaults48k" || c.name == "HardKnee44k" || c.name == "AllCompressSoft48k"
            || c.name == "NeverCompressShape0" || c.name == "SoloMid" || c.name == "Automation")
            list.push_back (c);
    return list;
}

INSTANTIATE_TEST_SUITE_P (Settings, StandardLibraryPathEquality, ::testing::ValuesIn (standardLibraryCases()),
                          [] (const ::testing::TestParamInfo<Case>& info) { return info.param.name; });

// Processors with AVX2 but without AVX-512 take the four-lane form.
class FourLanePathEquality : public ::testing::TestWithParam<Case>
{
protected:
    void SetUp() override
    {
        const auto* avx2 = signalpathforms::find ("Avx2");
        // Skipping in SetUp keeps the test body from running, so its check of the active form is
        // never reached on a machine that lacks this one.
        if (avx2 == nullptr)
            GTEST_SKIP() << "this processor has no AVX2 and FMA";
        form = std::make_unique<signalpathforms::ScopedForm> (*avx2);
    }

    // Empty until SetUp has found the form, since a plain member would have to be constructed
    // before that check.
    std::unique_ptr<signalpathforms::ScopedForm> form;
};

TEST_P (FourLanePathEquality, EverySampleAndRecordMatchTheStraightforwardPath)
{
    ASSERT_STREQ (signalpathforms::active().name, "Avx2");
    renderAndCompare (GetParam(), std::hash<std::string>() (GetParam().name) + 2);
}

INSTANTIATE_TEST_SUITE_P (Settings, FourLanePathEquality, ::testing::ValuesIn (standardLibraryCases()),
                          [] (const ::testing::TestParamInfo<Case>& info) { return info.param.name; });

// A buffer with fewer channels than were prepared is processed for the
// channels it has, the same way in both paths.
TEST (FastPathEqualityEdges, BufferWithFewerChannelsThanPrepared)
{
    OmbrivoxAudioProcessor fast;
    ref::Processor ref;
    // Both sides are prepared for two channels and then given one, which is the difference this
    // test is about.
    fast.setPlayConfigDetails (2, 2, 48000.0, 512);
    fast.prepareToPlay (48000.0, 512);
    ref.prepare (48000.0, 2);

    const auto input = testsignal::programme (1, 48000.0, 2.0, 99);
    juce::AudioBuffer<float> buffer (1, 700);
    std::vector<float> refData (700);
    float* refChannels[1] = { refData.data() };
    juce::MidiBuffer midi;

    // Only whole blocks of 700 are used: two seconds at 48000 Hz are 96000 samples, which makes
    // 137 blocks and leaves the last 100 samples out. 700 is also more than the 512 that were
    // prepared.
    for (size_t pos = 0; pos + 700 <= input[0].size(); pos += 700)
    {
        std::memcpy (buffer.getWritePointer (0), input[0].data() + pos, sizeof (float) * 700);
        std::memcpy (refData.data(), input[0].data() + pos, sizeof (float) * 700);
        fast.processBlock (buffer, midi);
        bool hasRecord = false;
        const auto refRecord = ref.processBlock (refChannels, 1, 700, hasRecord);

        for (int i = 0; i < 700; ++i)
            ASSERT_TRUE (sameBits (buffer.getSample (0, i), refData[static_cast<size_t> (i)])) << "at " << pos + static_cast<size_t> (i);
        expectSameRecord (fast.getDisplayData (OmbrivoxAudioProcessor::ringSize - 1), refRecord, static_cast<long> (pos / 700));
    }
}
} // namespace
