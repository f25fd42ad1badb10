#include "Effects/KTBCompression.h"

#include "EngineTestSupport.h"
#include "ReferenceEngine.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
KTBCompression makeCompressor (float rate, float treshold, float ratio, bool soft)
{
    KTBCompression c;
    c.Init (rate);
    c.setTreshold (treshold);
    c.setRatio (ratio);
    c.setSoftKnee (soft);
    return c;
}

//==============================================================================
struct StepCase
{
    float rate;
    float attackStep;
    float releaseStep;
};

TEST (Compression, AttackAndReleaseStepsAtTheCommonRates)
{
    const StepCase cases[] = { { 44100.0f, 0.0058957f, 0.00023583f }, { 48000.0f, 0.0054167f, 0.00021667f } };

    for (const auto& c : cases)
    {
        KTBCompression comp;
        comp.Init (c.rate);
        comp.setAttack (0.0f);
        comp.setRelease (0.0f);
        EXPECT_NEAR (comp.getAttackStep(), c.attackStep, 0.0000001f) << c.rate;
        EXPECT_NEAR (comp.getReleaseStep(), c.releaseStep, 0.000000005f) << c.rate;

        // And bit for bit as the precision of each step prescribes, at a
        // setting where rounding differs between float and double.
        ref::Compressor r;
        r.init (c.rate);
        r.setAttack (0.37f);
        r.setRelease (0.81f);
        comp.setAttack (0.37f);
        comp.setRelease (0.81f);
        EXPECT_EQ (comp.getAttackStep(), r.attackStep);
        EXPECT_EQ (comp.getReleaseStep(), r.releaseStep);
    }
}

TEST (Compression, ReleaseCarriesItsOwnOffsetAndFactor)
{
    KTBCompression comp;
    comp.Init (44100.0f);
    comp.setAttack (0.2f);
    comp.setRelease (0.2f);
    // 10 x (0.2 + 0.001) seconds against 50 x (0.2 + 0.005) seconds for 2.6 units.
    EXPECT_NEAR (comp.getAttackStep(), 2.6 / (0.201 * 10.0 * 44100.0), 1.0e-9);
    EXPECT_NEAR (comp.getReleaseStep(), 2.6 / (0.205 * 50.0 * 44100.0), 1.0e-9);
}

//==============================================================================
struct ReductionCase
{
    float level;
    float hard;
    float soft;
};

TEST (Compression, GainReductionOfBothKnees)
{
    const ReductionCase cases[] = {
        { 0.2f, 0.0f, 0.0f },
        { 0.3f, 0.0f, 0.0f },
        { 0.45f, 0.045f, 0.022908f },
        { 0.65f, 0.105f, 0.105f },
        { 1.0f, 0.21f, 0.21f },
    };

    const auto hard = makeCompressor (44100.0f, 0.3f, 0.3f, false);
    const auto soft = makeCompressor (44100.0f, 0.3f, 0.3f, true);

    for (const auto& c : cases)
    {
        EXPECT_NEAR (hard.getGainReduction (c.level), c.hard, 1.0e-6f) << c.level;
        EXPECT_NEAR (soft.getGainReduction (c.level), c.soft, 1.0e-6f) << c.level;
    }

    // The soft curve starts flat: just above the threshold it is far below the hard line.
    EXPECT_LT (soft.getGainReduction (0.31f), hard.getGainReduction (0.31f) * 0.1f);
}

TEST (Compression, KneeGuardsNearTheTopOfTheScale)
{
    const auto soft = makeCompressor (44100.0f, 0.995f, 0.7f, true);
    const auto hard = makeCompressor (44100.0f, 0.995f, 0.7f, false);

    for (float l = 0.0f; l <= 1.0f; l += 0.001f)
        EXPECT_EQ (soft.getGainReduction (l), 0.0f) << l;
    EXPECT_EQ (soft.getGainReduction (1.0f), 0.0f);

    EXPECT_NEAR (hard.getGainReduction (1.0f), 0.005f * 0.7f, 1.0e-6f);
}

TEST (Compression, StaticCurveAndSinusoidMatchTheReferenceEverywhere)
{
    for (const bool soft : { false, true })
        for (const float t : { 0.0f, 0.13f, 0.3f, 0.62f, 0.99f, 0.991f })
            for (const float ratio : { 0.0f, 0.3f, 1.0f })
            {
                const auto comp = makeCompressor (44100.0f, t, ratio, soft);
                ref::Compressor r;
                r.treshold = t;
                r.ratio = ratio;
                r.softKnee = soft;

                for (int i = -10; i <= 1010; ++i)
                {
                    const float l = (float) i / 1000.0f;
                    ASSERT_EQ (comp.getGainReduction (l), r.gainReduction (l)) << soft << " " << t << " " << ratio << " " << l;
                }
            }

    const KTBCompression comp;
    EXPECT_EQ (comp.sinusoid (-0.5f), 0.0f);
    EXPECT_EQ (comp.sinusoid (1.5f), 1.0f);
    EXPECT_NEAR (comp.sinusoid (0.5f), 0.5f, 1.0e-7f);
    for (int i = 0; i <= 1000; ++i)
        ASSERT_EQ (comp.sinusoid (i / 1000.0f), ref::Compressor::sinusoid (i / 1000.0f)) << i;
}

//==============================================================================
struct GainCase
{
    float ratio;
    float gain;
};

TEST (Compression, GainLawIsMinusFortyDecibelsPerUnitOfReduction)
{
    // Threshold 0 and a loud input hold the level at 1, so the target is the ratio itself.
    const GainCase cases[] = { { 0.25f, 0.316228f }, { 0.5f, 0.1f }, { 1.0f, 0.01f }, { 0.0f, 1.0f } };

    for (const auto& c : cases)
    {
        auto comp = makeCompressor (44100.0f, 0.0f, c.ratio, false);
        comp.setAttack (0.0f);

        float out = 0.0f;
        for (int i = 0; i < 400; ++i)
            out = comp.Run (0.8f);

        EXPECT_EQ (comp.getReduction(), c.ratio);
        EXPECT_NEAR (comp.getGain(), c.gain, c.gain * 1.0e-5f) << c.ratio;
        EXPECT_EQ (out, ((comp.getGain() * 0.8f) * 0.5f) * 2.0f);
        EXPECT_NEAR (comp.getLevel(), ref::logLevel (c.gain), 1.0e-6f);
    }
}

TEST (Compression, UnityGainsAndNoReductionPassASampleUnchanged)
{
    auto comp = makeCompressor (48000.0f, 1.0f, 0.5f, false);
    testsignal::Random noise (3);
    for (int i = 0; i < 10000; ++i)
    {
        const float x = noise.bipolar() * 0.7f;
        ASSERT_EQ (comp.Run (x), x) << i;
    }
    EXPECT_EQ (comp.getLevel(), 1.0f);
}

TEST (Compression, ReductionSlewsByExactlyOneStepAndStopsOnTheTarget)
{
    // Threshold 0.3, ratio 0.3, a level of 1: a steady target of 0.21.
    auto comp = makeCompressor (44100.0f, 0.3f, 0.3f, false);
    comp.setAttack (0.0f);
    comp.setRelease (0.0f);
    const float target = comp.getGainReduction (1.0f);
    const float up = comp.getAttackStep();
    const float down = comp.getReleaseStep();

    float r = 0.0f;
    int samplesToTarget = 0;
    for (int i = 1; i <= 100; ++i)
    {
        comp.Run (1.0f);
        const float expected = std::min (r + up, target);
        ASSERT_EQ (comp.getReduction(), expected) << i;
        if (r < target && expected == target)
            samplesToTarget = i;
        r = expected;
    }
    EXPECT_EQ (samplesToTarget, 36);
    EXPECT_EQ (comp.getReduction(), target);

    // Raising the threshold to the top makes the target 0: the reduction falls
    // by one release step per sample down to exactly 0, never below.
    comp.setTreshold (1.0f);
    for (int i = 1; i <= 1000; ++i)
    {
        comp.Run (1.0f);
        const float expected = std::max (r - down, 0.0f);
        ASSERT_EQ (comp.getReduction(), expected) << i;
        r = expected;
    }
    EXPECT_EQ (comp.getReduction(), 0.0f);
    EXPECT_EQ (comp.getGain(), 1.0f);
}

TEST (Compression, SettersAndInitLeaveTheRunningStateAlone)
{
    auto comp = makeCompressor (44100.0f, 0.2f, 0.6f, true);
    testsignal::Random noise (11);
    for (int i = 0; i < 3000; ++i)
        comp.Run (noise.bipolar());

    const float rms = comp.getInRMS().getRMSLevel();
    const float outRms = comp.getOutRMS().getRMSLevel();
    const float reduction = comp.getReduction();
    const float gain = comp.getGain();
    ASSERT_GT (reduction, 0.0f);

    comp.setAttack (0.9f);
    comp.setRelease (0.05f);
    comp.setRatio (0.1f);
    comp.setTreshold (0.7f);
    comp.setPre (0.9f);
    comp.setPost (0.1f);
    comp.setSoftKnee (false);
    comp.Init (96000.0f);

    EXPECT_EQ (comp.getInRMS().getRMSLevel(), rms);
    EXPECT_EQ (comp.getOutRMS().getRMSLevel(), outRms);
    EXPECT_EQ (comp.getReduction(), reduction);
    EXPECT_EQ (comp.getGain(), gain);
}

TEST (Compression, RunMatchesTheReferenceThroughSettingChanges)
{
    KTBCompression comp;
    ref::Compressor r;
    comp.Init (44100.0f);
    r.init (44100.0f);
    testsignal::Random noise (5);

    for (int i = 0; i < 60000; ++i)
    {
        if (i % 10000 == 0)
        {
            const int k = i / 10000;
            const float v = 0.1f + 0.13f * (float) k;
            comp.setPre (v);
            r.pre = v;
            comp.setAttack (v * 0.5f);
            r.setAttack (v * 0.5f);
            comp.setRelease (1.0f - v);
            r.setRelease (1.0f - v);
            comp.setTreshold (0.6f - v * 0.5f);
            r.treshold = 0.6f - v * 0.5f;
            comp.setRatio (v);
            r.setRatio (v);
            comp.setPost (0.5f + v * 0.2f);
            r.post = 0.5f + v * 0.2f;
            comp.setSoftKnee (k % 2 == 0);
            r.softKnee = k % 2 == 0;
        }

        const float amp = (i / 1500) % 3 == 0 ? 1.0f : (i / 1500) % 3 == 1 ? 0.05f
                                                                           : 0.4f;
        const float x = noise.bipolar() * amp;
        ASSERT_EQ (comp.Run (x), r.run (x)) << i;
        ASSERT_EQ (comp.getReduction(), r.reduction) << i;
        ASSERT_EQ (comp.getGain(), r.gain) << i;
        ASSERT_EQ (comp.getOutRMS().getRMSLevel(), r.out.level) << i;
    }
}

TEST (Compression, ConstructedDefaultsAreThoseTheProcessorOverrides)
{
    const KTBCompression comp;
    EXPECT_EQ (comp.getGain(), 1.0f);
    EXPECT_EQ (comp.getReduction(), 0.0f);
    EXPECT_EQ (comp.getLevel(), 1.0f);
    EXPECT_EQ (comp.getInRMS().getCoefficient(), KTBRMS (44100.0f).getCoefficient());
    // Threshold 0.8, ratio 0.5, hard knee.
    EXPECT_EQ (comp.getGainReduction (0.79f), 0.0f);
    EXPECT_NEAR (comp.getGainReduction (1.0f), 0.1f, 1.0e-6f);
}
} // namespace
