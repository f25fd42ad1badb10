#include "Effects/KTBLogLevel.h"
#include "Effects/KTBRMS.h"

#include "EngineTestSupport.h"
#include "ReferenceEngine.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{
struct LevelCase
{
    float x;
    float expected;
};

TEST (LogLevel, MapsLinearValuesOntoTheClampedScale)
{
    const float eMinus4 = (float) std::exp (-4.0);
    const LevelCase cases[] = {
        { 1.0f, 1.0f },
        { 0.5f, 0.826713f },
        { 2.0f, 1.0f },
        { 100.0f, 1.0f },
        { eMinus4, 0.0f },
        { 0.001f, 0.0f },
        { 0.0f, 0.0f },
        { 1.0e-30f, 0.0f },
        { 0.1f, 0.424354f },
        { 0.0031623f, 0.0f },
    };

    for (const auto& c : cases)
        EXPECT_NEAR (ktbLogLevel (c.x), c.expected, 1.0e-6f) << "x = " << c.x;

    // One unit of the scale is 4 nepers: e^-2 sits exactly half way.
    EXPECT_NEAR (ktbLogLevel ((float) std::exp (-2.0)), 0.5f, 1.0e-6f);
}

TEST (LogLevel, RoundsExactlyLikeTheDoubleLogarithmThenFloatSteps)
{
    testsignal::Random noise (42);
    for (int i = 0; i < 20000; ++i)
    {
        const float x = std::exp (noise.bipolar() * 6.0f); // e^-6 .. e^6
        EXPECT_EQ (ktbLogLevel (x), ref::logLevel (x)) << x;
    }
}

TEST (LevelDetector, CoefficientFollowsTheRate)
{
    EXPECT_NEAR (KTBRMS (44100.0f).getCoefficient(), 0.000567f, 0.0000005f);
    EXPECT_NEAR (KTBRMS (48000.0f).getCoefficient(), 0.000521f, 0.0000005f);
    EXPECT_EQ (KTBRMS (44100.0f).getCoefficient(), ref::Rms (44100.0f).coefficient);
    EXPECT_EQ (KTBRMS (96000.0f).getCoefficient(), ref::Rms (96000.0f).coefficient);

    // A fresh detector starts at the floor.
    EXPECT_EQ (KTBRMS (44100.0f).getRMSLevel(), 1.0e-5f);
}

TEST (LevelDetector, SettlesOnSilenceAtTheFloorAndOnAConstantAtItsLevel)
{
    KTBRMS silence (44100.0f);
    KTBRMS constant (44100.0f);

    for (int i = 0; i < 44100 * 3; ++i)
    {
        silence.Run (0.0f);
        constant.Run (0.5f);
    }

    EXPECT_NEAR (silence.getRMSLevel(), 0.003162f, 0.000001f);
    EXPECT_EQ (silence.getLogLevel(), 0.0f);
    // The float update stalls within a few ulps of the fixed point.
    EXPECT_NEAR (constant.getRMSLevel(), 0.5f, 5.0e-5f);
    EXPECT_NEAR (constant.getLogLevel(), 0.826713f, 3.0e-5f);
}

TEST (LevelDetector, OvershootsOnAFirstLoudSampleAndTakesAboutSevenThousandSamplesBack)
{
    KTBRMS detector (44100.0f);
    detector.Run (1.0f);
    EXPECT_NEAR (detector.getRMSLevel(), 56.66f, 0.01f);
    EXPECT_EQ (detector.getLogLevel(), 1.0f);

    int silentSamples = 0;
    while (detector.getRMSLevel() >= 1.0f && silentSamples < 100000)
    {
        detector.Run (0.0f);
        ++silentSamples;
    }

    EXPECT_NEAR (silentSamples, 7124, 2);
}

TEST (LevelDetector, MatchesTheReferenceSampleForSampleAndKeepsItsLevelThroughInit)
{
    KTBRMS detector (44100.0f);
    ref::Rms reference (44100.0f);
    testsignal::Random noise (7);

    for (int i = 0; i < 50000; ++i)
    {
        const float x = noise.bipolar() * (i % 5000 < 2500 ? 1.0f : 0.01f);
        detector.Run (x);
        reference.run (x);
        ASSERT_EQ (detector.getRMSLevel(), reference.level) << i;

        if (i == 30000)
        {
            // A new rate changes the weight, never the level.
            const float before = detector.getRMSLevel();
            detector.Init (48000.0f);
            reference.init (48000.0f);
            ASSERT_EQ (detector.getRMSLevel(), before);
        }
    }
}

TEST (LevelDetector, NaNInputDoesNotPoisonTheLevel)
{
    KTBRMS detector (44100.0f);
    detector.Run (0.3f);
    detector.Run (std::numeric_limits<float>::quiet_NaN());
    EXPECT_TRUE (std::isfinite (detector.getRMSLevel()));
    EXPECT_GT (detector.getRMSLevel(), 0.0f);
}
} // namespace
