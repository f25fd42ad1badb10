/*
 * Checks what an editor reads from the processor: the ring of level records, the count of new
 * records, the solo flags and the compression and drive curves. Each processed block appends one
 * record to a ring of 250, where position 0 is the oldest and 249 the newest. getNewDataCount
 * measures the distance from a read mark, which moves only when the call passes true. The curves
 * follow the parameters, so the tests set those first and then sample 30 points.
 */
#include "ParameterTestSupport.h"

#include <gtest/gtest.h>

#include <array>

using namespace ParameterTestSupport;

namespace
{
// Compares the raw bytes, so a match is exact. This suits a record made up of plain floats, where
// every byte belongs to a value.
bool sameRecord (const DisplayData& a, const DisplayData& b)
{
    return std::memcmp (&a, &b, sizeof (DisplayData)) == 0;
}

// An all-zero record stands for a slot that no block has written yet.
bool isZero (const DisplayData& d)
{
    return sameRecord (d, DisplayData {});
}

// Runs a block of loud noise; each block leaves a record that differs from
// the one before.
void runBlock (OmbrivoxAudioProcessor& p, testsignal::Random& random, int numSamples = 64)
{
    juce::AudioBuffer<float> buffer (2, numSamples);
    fillNoise (buffer, random, random.unit());
    processLocked (p, buffer);
}

// Gives each test its own prepared processor and the same noise sequence, so the records of one
// test never depend on another.
struct ReadApiPrepared : ::testing::Test
{
    ReadApiPrepared() { prepare (p, 2, 44100.0, 64); }

    OmbrivoxAudioProcessor p;
    testsignal::Random random { 17 };
};
} // namespace

TEST (ReadApi, NewProcessorHasNothingNew)
{
    OmbrivoxAudioProcessor p;
    EXPECT_EQ (p.getNewDataCount (false), 0);
    EXPECT_EQ (p.getNewDataCount (true), 0);

    // Both ends of the ring and their neighbours: a new ring is zero throughout, not just at the
    // newest position.
    for (int k : { 0, 1, 248, 249 })
        EXPECT_TRUE (isZero (p.getDisplayData (k))) << k;
}

TEST_F (ReadApiPrepared, PositionsRunFromOldestToNewest)
{
    runBlock (p, random);
    EXPECT_EQ (p.getNewDataCount (false), 1);
    const auto first = p.getDisplayData (249);
    EXPECT_FALSE (isZero (first));
    EXPECT_TRUE (isZero (p.getDisplayData (248)));
    EXPECT_TRUE (isZero (p.getDisplayData (0)));

    runBlock (p, random);
    // The second block pushes the first record one position down, from 249 to 248.
    EXPECT_TRUE (sameRecord (p.getDisplayData (248), first));
    EXPECT_FALSE (sameRecord (p.getDisplayData (249), first));

    // Positions beyond 249 wrap onto the same slots.
    EXPECT_TRUE (sameRecord (p.getDisplayData (250 + 248), first));
}

TEST_F (ReadApiPrepared, RecordsAreTheBlocksLevels)
{
    std::vector<DisplayData> records;
    // Ten blocks more than the ring holds, so the ten oldest records are overwritten. Position 0
    // then holds record 10 and position 249 holds record 259.
    for (int i = 0; i < 260; ++i)
    {
        runBlock (p, random);
        // Collected right after its block, while it is still the newest, to have a copy that later
        // blocks cannot overwrite.
        records.push_back (p.getDisplayData (249));
    }

    // After 260 blocks the ring holds the last 250, oldest first.
    for (int k = 0; k < 250; ++k)
        EXPECT_TRUE (sameRecord (p.getDisplayData (k), records[static_cast<size_t> (10 + k)])) << k;

    for (const auto& r : records)
        for (int b = 0; b < 3; ++b)
        {
            EXPECT_GE (r.inLevel[b], 0.0f);
            EXPECT_LE (r.inLevel[b], 1.0f);
            EXPECT_GE (r.gainLevel[b], 0.0f);
            EXPECT_LE (r.gainLevel[b], 1.0f);
        }
}

TEST_F (ReadApiPrepared, TheReadMarkCountsModulo250)
{
    struct Step
    {
        int blocks;
        int countBeforeMark;
    };
    // Every step ends with the mark moved, so each starts from a count of 0. A full lap of 250
    // blocks looks the same as no block at all, and 300 blocks read as 300 - 250 = 50.
    const Step steps[] = { { 1, 1 }, { 0, 0 }, { 5, 5 }, { 249, 249 }, { 250, 0 }, { 251, 1 }, { 300, 50 } };

    for (const auto& step : steps)
    {
        // One sample per block is enough, because a block adds one record whatever its length, and
        // the steps add up to 1056 blocks.
        for (int i = 0; i < step.blocks; ++i)
            runBlock (p, random, 1);

        EXPECT_EQ (p.getNewDataCount (false), step.countBeforeMark) << step.blocks;
        EXPECT_EQ (p.getNewDataCount (false), step.countBeforeMark) << "a look without marking moved the mark";
        // The marking call still returns the count up to now; only the calls after it see 0.
        EXPECT_EQ (p.getNewDataCount (true), step.countBeforeMark) << step.blocks;
        EXPECT_EQ (p.getNewDataCount (false), 0);
        EXPECT_EQ (p.getNewDataCount (true), 0);
    }
}

// The mark, the ring and its index outlive every lifecycle change.
TEST_F (ReadApiPrepared, LifecycleLeavesTheRingAndTheMark)
{
    for (int i = 0; i < 3; ++i)
        runBlock (p, random);
    // Marking after three blocks and running one more leaves a count of 1, which differs from both
    // a cleared mark and a cleared ring.
    p.getNewDataCount (true);
    runBlock (p, random);
    const auto newest = p.getDisplayData (249);

    p.releaseResources();
    EXPECT_EQ (p.getNewDataCount (false), 1);
    prepare (p, 1, 48000.0, 32);
    restore (p, save (p));
    EXPECT_EQ (p.getNewDataCount (false), 1);
    EXPECT_TRUE (sameRecord (p.getDisplayData (249), newest));

    // Bypassed blocks append nothing.
    set (p, 24, 1.0f);
    runBlock (p, random);
    EXPECT_EQ (p.getNewDataCount (false), 1);
}

TEST (ReadApi, SoloFlags)
{
    OmbrivoxAudioProcessor p;
    for (int b : { -1, 0, 1, 2, 3, 100 })
        EXPECT_FALSE (p.getSolo (b)) << b;

    // A set outside the three bands must be dropped, not folded onto a valid band.
    p.setSolo (5, true);
    p.setSolo (-1, true);
    for (int b = 0; b < 3; ++b)
        EXPECT_FALSE (p.getSolo (b));
    EXPECT_FALSE (p.getSolo (5));

    p.setSolo (0, true);
    p.setSolo (2, true);
    EXPECT_TRUE (p.getSolo (0));
    EXPECT_FALSE (p.getSolo (1));
    EXPECT_TRUE (p.getSolo (2));

    // Not parameters: no record of a change, nothing in the state.
    EXPECT_EQ (p.getLastChangedParameter(), -1);
    OmbrivoxAudioProcessor fresh;
    EXPECT_EQ (save (p), save (fresh));

    prepare (p, 2, 44100.0, 64);
    p.releaseResources();
    EXPECT_TRUE (p.getSolo (0));
    p.setSolo (0, false);
    EXPECT_FALSE (p.getSolo (0));
    EXPECT_TRUE (p.getSolo (2));
}

namespace
{
// Threshold and ratio are parameter values from 0 to 1, not decibels or ratios.
struct CompCase
{
    bool softKnee;
    float threshold, ratio;
};

// Sets a band's threshold and ratio and the knee, then samples the curve.
std::array<float, 30> compCurve (OmbrivoxAudioProcessor& p, int band, CompCase c)
{
    set (p, "SoftKnee", c.softKnee ? 1.0f : 0.0f);
    set (p, parameters::bandNames[band] + "Threshold", c.threshold);
    set (p, parameters::bandNames[band] + "Ratio", c.ratio);

    std::array<float, 30> values {};
    float in = -1.0f, out = -1.0f;
    p.getCompGraph (values.data(), 30, band, in, out);
    return values;
}
} // namespace

TEST_F (ReadApiPrepared, CompressionCurveFigures)
{
    for (int band = 0; band < 3; ++band)
    {
        // Point i lies at x = i / 30. Up to the threshold at point 15 the output equals the input.
        // Above it the slope is 1 - ratio, so point 24 gives 0.5 + (0.8 - 0.5) * 0.5 = 0.65.
        const auto hard = compCurve (p, band, { false, 0.5f, 0.5f });
        for (int i = 0; i <= 15; ++i)
            EXPECT_EQ (hard[static_cast<size_t> (i)], static_cast<float> (i) / 30.0f) << i;
        EXPECT_NEAR (hard[24], 0.65f, 1.0e-6f);

        // At a ratio of 1 the slope above the threshold is 0 and the curve stays at 0.5.
        const auto flat = compCurve (p, band, { false, 0.5f, 1.0f });
        for (int i = 16; i < 30; ++i)
            EXPECT_NEAR (flat[static_cast<size_t> (i)], 0.5f, 1.0e-6f) << i;

        // The soft knee bends the curve only above the threshold: point 24 falls from 0.65 to
        // about 0.636, while the points up to 15 stay exact.
        const auto soft = compCurve (p, band, { true, 0.5f, 0.5f });
        EXPECT_NEAR (soft[24], 0.636f, 0.0005f);
        for (int i = 0; i <= 15; ++i)
            EXPECT_EQ (soft[static_cast<size_t> (i)], static_cast<float> (i) / 30.0f) << i;
    }
}

// Without a compressor the curve comes from the band's settings; it does not
// jump when the compressor comes into being, nor when it goes.
TEST (ReadApi, CompressionCurveWithoutACompressor)
{
    juce::Random random (30);

    for (int round = 0; round < 20; ++round)
    {
        const CompCase c { random.nextBool(), random.nextFloat(), random.nextFloat() };
        const int band = random.nextInt (3);

        // A fresh processor each round, since the first curve has to be taken before anything was
        // prepared.
        OmbrivoxAudioProcessor p;
        const auto before = compCurve (p, band, c);
        prepare (p, 2, 44100.0, 64);
        const auto prepared = compCurve (p, band, c);
        p.releaseResources();
        const auto released = compCurve (p, band, c);

        EXPECT_EQ (before, prepared);
        EXPECT_EQ (released, prepared);
    }
}

TEST_F (ReadApiPrepared, CompressionCurveLevelsAndBadArguments)
{
    for (int i = 0; i < 5; ++i)
        runBlock (p, random);
    const auto newest = p.getDisplayData (249);

    for (int band = 0; band < 3; ++band)
    {
        float values[4] = { 7.0f, 7.0f, 7.0f, 7.0f };
        float in = -1.0f, out = -1.0f;
        // A count of 0 still delivers the two levels of the newest record, so the levels can be
        // read without a curve.
        p.getCompGraph (values, 0, band, in, out);
        EXPECT_EQ (in, newest.inLevel[band]);
        EXPECT_EQ (out, newest.outLevel[band]);
        EXPECT_EQ (values[0], 7.0f) << "count 0 writes no value";

        p.getCompGraph (values, -3, band, in, out);
        EXPECT_EQ (values[0], 7.0f);
    }

    for (int band : { -1, 3, 99 })
    {
        float values[30];
        std::fill (std::begin (values), std::end (values), 7.0f);
        // Two different start values show that a bad band leaves each level as it was, along with
        // the whole curve.
        float in = -1.0f, out = -2.0f;
        p.getCompGraph (values, 30, band, in, out);
        EXPECT_EQ (in, -1.0f);
        EXPECT_EQ (out, -2.0f);
        for (float v : values)
            EXPECT_EQ (v, 7.0f);
    }
}

TEST (ReadApi, DriveCurveFigures)
{
    juce::Random random (31);
    OmbrivoxAudioProcessor p;

    for (int round = 0; round < 30; ++round)
    {
        set (p, 20, random.nextFloat());
        // Every third round sets the shape to exactly 0, the one case in which the midpoint below
        // is checked.
        set (p, 21, round % 3 == 0 ? 0.0f : random.nextFloat());

        for (int band : { 0, 1, 2, 7, -1 })
        {
            std::array<float, 30> values {};
            p.getDriveGraph (values.data(), 30, band);

            // x = 0.6 is scaled to 0.6 whatever the drive, shape and band.
            EXPECT_NEAR (values[24], 0.8f, 1.0e-6f);
            if (get (p, 21) == 0.0f)
            {
                // Point 15 is x = 0, which stays at 0 without shape and so reads exactly one half.
                EXPECT_EQ (values[15], 0.5f);
            }
        }

        // Unlike getCompGraph, which ignores a band outside 0 to 2, the drive curve answers such a
        // band with the treble curve.
        std::array<float, 30> treble {}, other {}, outside {};
        p.getDriveGraph (treble.data(), 30, 2);
        p.getDriveGraph (other.data(), 30, 7);
        p.getDriveGraph (outside.data(), 30, -1);
        EXPECT_EQ (other, treble);
        EXPECT_EQ (outside, treble);

        // The bass and mid saturate less than the treble: their own curves.
        std::array<float, 30> bass {}, mid {};
        p.getDriveGraph (bass.data(), 30, 0);
        p.getDriveGraph (mid.data(), 30, 1);
        EXPECT_NE (bass, mid);
        EXPECT_NE (mid, treble);
    }

    float untouched[2] = { 9.0f, 9.0f };
    p.getDriveGraph (untouched, 0, 0);
    p.getDriveGraph (untouched, -1, 0);
    EXPECT_EQ (untouched[0], 9.0f);
}
