/*
 * Pins the saturation curve and the crossover frequency law by calling them directly on a
 * processor that is neither prepared nor fed audio. Both laws are held bit for bit to the plain
 * reference and also to closed formulas or written figures, so a mistake shared by processor and
 * reference would still show. The saturation tests use a fixture that rebuilds a band's curve from
 * its scaled drive and a normalising factor.
 */
#include "EngineTestSupport.h"
#include "ReferenceEngine.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{
constexpr float bandFactor[3] = { 0.6f, 0.8f, 1.0f };

float bandDrive (float drive, int band) { return band == 2 ? drive : drive * bandFactor[band]; }

class Saturation : public ::testing::Test
{
protected:
    OmbrivoxAudioProcessor processor;

    // Dividing by the curve's own value at 0.6 makes 0.6 map back to itself. For band 2 at drive 1
    // that value is tanh(3.03) = 0.9953, so norm is 0.6028. The 0.01 added to the drive inside the
    // curve keeps the divisor above zero at drive 0.
    float bandCurve (float x, float drive, int band)
    {
        const float d = bandDrive (drive, band);
        const float norm = 0.6f / processor.sigmoid (0.6f, d, 0.0f, 1.0f);
        return processor.sigmoid (x, d, 0.0f, norm);
    }
};

TEST_F (Saturation, MatchesTheReferenceBitForBit)
{
    // Counting in integers lands on 0 exactly and builds up no step error between -3 and 3.
    for (int xi = -60; xi <= 60; ++xi)
        for (const float drive : { 0.0f, 0.1f, 0.25f, 0.6f, 1.0f })
            for (const float shape : { 0.0f, 0.25f, 1.0f })
                for (const float scale : { 1.0f, 3.7f })
                {
                    const float x = (float) xi / 20.0f;
                    ASSERT_EQ (processor.sigmoid (x, drive, shape, scale), ref::sigmoid (x, drive, shape, scale))
                        << x << " " << drive << " " << shape << " " << scale;
                }
}

TEST_F (Saturation, IsTanhOfTheDrivenInputWithoutShape)
{
    for (int xi = -40; xi <= 40; ++xi)
        for (const float drive : { 0.0f, 0.3f, 1.0f })
        {
            const float x = (float) xi / 20.0f;
            EXPECT_NEAR (processor.sigmoid (x, drive, 0.0f, 1.0f), std::tanh (5.0 * (drive + 0.01) * x), 2.0e-7) << x << " " << drive;
        }
}

TEST_F (Saturation, SmallSignalsAreNotQuantisedNearZero)
{
    // 2 / (e^t + 1) - 1 is formed wholly in double: narrowing before the
    // subtraction of 1 would round these to 0 or to steps of 6e-8.
    for (const float x : { 1.0e-6f, 3.0e-7f, -2.0e-6f, 1.0e-9f })
    {
        const double expected = std::tanh (0.05 * (double) x);
        EXPECT_NEAR (processor.sigmoid (x, 0.0f, 0.0f, 1.0f), expected, std::abs (expected) * 1.0e-4) << x;
    }
}

TEST_F (Saturation, BumpOnlyWithAPositiveShape)
{
    for (const float x : { -1.0f, -0.5f, 0.0f, 0.7f })
    {
        // A NaN fails every ordered comparison, so a check for shape above zero leaves the bump
        // out, while a check for shape at or below zero would let the NaN into the output.
        const float plain = processor.sigmoid (x, 0.4f, 0.0f, 1.0f);
        EXPECT_EQ (processor.sigmoid (x, 0.4f, -0.3f, 1.0f), plain);
        EXPECT_EQ (processor.sigmoid (x, 0.4f, std::numeric_limits<float>::quiet_NaN(), 1.0f), plain);
    }

    // A Gaussian centred on -1 with height shape x drive / 5.
    const float base = processor.sigmoid (-1.0f, 0.4f, 0.0f, 1.0f);
    EXPECT_NEAR (processor.sigmoid (-1.0f, 0.4f, 0.5f, 1.0f) - base, 0.5 * 0.4 / 5.0, 1.0e-7);
    // The tanh part is 0 here, so the bump stands alone: one unit from its centre it has decayed
    // to exp(-5), which gives about 0.00027.
    EXPECT_NEAR (processor.sigmoid (0.0f, 0.4f, 0.5f, 1.0f), std::exp (-5.0) / 5.0 * 0.5 * 0.4, 1.0e-9);
}

TEST_F (Saturation, BandCurvesAreNormalisedAtPointSix)
{
    for (int band = 0; band < 3; ++band)
        for (const float drive : { 0.0f, 0.01f, 0.25f, 0.5f, 0.77f, 1.0f })
        {
            EXPECT_NEAR (bandCurve (0.6f, drive, band), 0.6f, 1.0e-7f) << band << " " << drive;
            EXPECT_NEAR (bandCurve (-0.6f, drive, band), -0.6f, 1.0e-7f) << band << " " << drive;
        }

    // Drive 0 stays close to the identity; Drive 1 saturates each band towards its normalisation.
    for (int band = 0; band < 3; ++band)
        EXPECT_NEAR (bandCurve (1.0f, 0.0f, band), 0.99947f, 0.000005f) << band;

    // The limit is the normalising factor itself, and a lower band drive leaves it higher: 0.6 /
    // tanh(1.83) = 0.632 for band 0 against 0.603 for band 2.
    EXPECT_NEAR (bandCurve (1.0f, 1.0f, 2), 0.603f, 0.0005f);
    EXPECT_NEAR (bandCurve (1.0f, 1.0f, 1), 0.609f, 0.0005f);
    EXPECT_NEAR (bandCurve (1.0f, 1.0f, 0), 0.629f, 0.0005f);
}

//==============================================================================
struct CrossoverCase
{
    float value;
    float lowPass;
    float highPass;
};

TEST (CrossoverLaw, FrequenciesOfTheTwoRanges)
{
    OmbrivoxAudioProcessor processor;
    const CrossoverCase cases[] = {
        { 0.0f, 19.95f, 630.96f },
        { 0.25f, 47.32f, 1496.2f },
        { 0.5f, 112.20f, 3548.1f },
        { 0.75f, 266.07f, 8413.95f },
        { 1.0f, 630.96f, 19952.6f },
    };

    for (const auto& c : cases)
    {
        // Both ranges read one law, the low-pass its lower half and the high-pass its upper half,
        // so they meet at 630.96 Hz. A value of 0.25 becomes 0.125 and 0.625, that is 47.32 Hz and
        // 1496.2 Hz.
        const float low = processor.valToFreq (c.value * 0.5f);
        const float high = processor.valToFreq (c.value * 0.5f + 0.5f);
        // The wider tolerance covers the table's own rounding: 19.95 stands for 19.9526, which is
        // off by 0.00013 of its value.
        EXPECT_NEAR (low, c.lowPass, c.lowPass * 0.0002f) << c.value;
        EXPECT_NEAR (high, c.highPass, c.highPass * 0.00005f) << c.value;
        EXPECT_EQ (low, ref::valToFreq (c.value * 0.5f));
        EXPECT_EQ (high, ref::valToFreq (c.value * 0.5f + 0.5f));
    }

    for (int i = 0; i <= 1000; ++i)
        ASSERT_EQ (processor.valToFreq (i / 1000.0f), ref::valToFreq (i / 1000.0f)) << i;
}
} // namespace
