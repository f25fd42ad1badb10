#include "Effects/KTBBiquad.h"
#include "Effects/KTBEqualizer.h"

#include "EngineTestSupport.h"
#include "ReferenceEngine.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{
using enginetest::toDecibels;
using enginetest::toneAmplitude;

bool sameCoefficients (const KTBBiquad& a, const ref::Section& b)
{
    return a.b0 == b.b0 && a.b1 == b.b1 && a.b2 == b.b2 && a.a1 == b.a1 && a.a2 == b.a2;
}

ref::Section coefficientsOf (const KTBBiquad& a)
{
    ref::Section s;
    s.b0 = a.b0, s.b1 = a.b1, s.b2 = a.b2, s.a1 = a.a1, s.a2 = a.a2;
    return s;
}

// Steady-state gain of a section or an equaliser at f, measured by running a
// tone through it.
template <typename Process>
double measuredGain (Process&& process, double f, double rate, double seconds = 2.0)
{
    const int n = (int) (rate * seconds);
    const auto x = testsignal::tone (f, 0.5, rate, n);
    std::vector<float> y ((size_t) n);
    for (int i = 0; i < n; ++i)
        y[(size_t) i] = process (x[(size_t) i]);
    return toneAmplitude (y, f, rate, n / 2, n) / 0.5;
}

// The equaliser filled with the six tape sections, as the processor fills it.
void fillTape (KTBEqualizer& eq, double rate)
{
    const double fs = (double) (float) rate;
    eq.Init (fs);
    eq.nextFilter().makeHighPass (fs, 18.0);
    eq.nextFilter().makeBandPass (fs, 24.0, 1.5, 1.23f);
    eq.nextFilter().makeBandPass (fs, 62.0, 3.0, 1.05f);
    eq.nextFilter().makeBandPass (fs, 250.0, (double) 0.1f, 0.9f);
    eq.nextFilter().makeHighShelf (fs, 10000.0, (double) 0.3f, 0.5f);
    eq.nextFilter().makeBandPass (fs, 7000.0, (double) 0.4f, 1.11f);
}

//==============================================================================
TEST (Biquad, DesignsGiveExactlyTheFloatCoefficientsOfTheFormulas)
{
    for (const double rate : { 8000.0, 22050.0, 44100.0, 48000.0, 88200.0, 96000.0, 192000.0 })
    {
        for (const double f : { 1.0, 18.0, 19.952623, 266.07, 630.957, 1496.2, 8413.95, 0.45 * rate })
        {
            KTBBiquad a;
            ref::Section b;
            a.makeLowPass (rate, f);
            b.lowPass (rate, f);
            EXPECT_TRUE (sameCoefficients (a, b)) << "low-pass " << rate << " " << f;
            a.makeHighPass (rate, f);
            b.highPass (rate, f);
            EXPECT_TRUE (sameCoefficients (a, b)) << "high-pass " << rate << " " << f;
        }

        // Including frequencies under the 2 Hz floor of the peak and shelf.
        for (const double f : { 0.5, 2.0, 24.0, 62.0, 250.0, 7000.0 })
            for (const double q : { 1.5, 3.0, (double) 0.1f, (double) 0.4f })
                for (const float g : { 1.23f, 1.05f, 0.9f, 1.11f, 0.5f, 2.0f })
                {
                    KTBBiquad a;
                    ref::Section b;
                    a.makeBandPass (rate, f, q, g);
                    b.peak (rate, f, q, g);
                    EXPECT_TRUE (sameCoefficients (a, b)) << "peak " << rate << " " << f << " " << q << " " << g;
                    a.makeHighShelf (rate, f, q, g);
                    b.highShelf (rate, f, q, g);
                    EXPECT_TRUE (sameCoefficients (a, b)) << "shelf " << rate << " " << f << " " << q << " " << g;
                }
    }
}

TEST (Biquad, CrossoverSectionsAreButterworth)
{
    for (const double rate : { 44100.0, 48000.0 })
        for (const double f : { 19.95, 266.07, 630.96, 1496.2, 8413.95 })
        {
            ref::Section lp, hp;
            KTBBiquad a;
            a.makeLowPass (rate, f);
            lp.b0 = a.b0, lp.b1 = a.b1, lp.b2 = a.b2, lp.a1 = a.a1, lp.a2 = a.a2;
            a.makeHighPass (rate, f);
            hp.b0 = a.b0, hp.b1 = a.b1, hp.b2 = a.b2, hp.a1 = a.a1, hp.a2 = a.a2;

            const double tol = f < 50.0 ? 0.02 : 0.002; // float coefficients of a very low corner
            EXPECT_NEAR (toDecibels (lp.magnitudeAt (f, rate)), -3.0103, tol) << rate << " " << f;
            EXPECT_NEAR (toDecibels (hp.magnitudeAt (f, rate)), -3.0103, tol) << rate << " " << f;
            EXPECT_NEAR (lp.magnitudeAt (0.0, rate), 1.0, tol);
            EXPECT_NEAR (hp.magnitudeAt (rate / 2, rate), 1.0, 1.0e-6);
        }
}

TEST (Biquad, StepMatchesTheDirectFormReference)
{
    KTBBiquad a;
    ref::Section b;
    a.makeBandPass (44100.0, 62.0, 3.0, 1.05f);
    b.peak (44100.0, 62.0, 3.0, 1.05f);
    testsignal::Random noise (9);

    for (int i = 0; i < 100000; ++i)
    {
        // Long silent stretches drive the output through the flush.
        const float x = (i / 10000) % 2 == 0 ? noise.bipolar() : 0.0f;
        ASSERT_EQ (a.processSingleSampleRaw (x), b.step (x)) << i;
    }
}

TEST (Biquad, FlushesTinyOutputsToZeroAndKeepsHistoryAcrossRedesign)
{
    KTBBiquad pass;
    pass.setCoefficients (1.0, 0.0, 0.0, 1.0, 0.0, 0.0);

    const float edge = 1.0e-8f;
    EXPECT_EQ (pass.processSingleSampleRaw (edge), 0.0f);
    EXPECT_EQ (pass.processSingleSampleRaw (-edge), 0.0f);
    EXPECT_EQ (pass.processSingleSampleRaw (std::nextafter (edge, 1.0f)), std::nextafter (edge, 1.0f));
    EXPECT_EQ (pass.processSingleSampleRaw (-std::nextafter (edge, 1.0f)), -std::nextafter (edge, 1.0f));
    EXPECT_EQ (pass.processSingleSampleRaw (0.25f), 0.25f);

    // A NaN output is flushed like any value that is not clearly non-zero, so
    // one bad input sample cannot lock the feedback path onto NaN.
    KTBBiquad lp;
    lp.makeLowPass (44100.0, 500.0);
    for (int i = 0; i < 100; ++i)
        lp.processSingleSampleRaw (0.3f);
    EXPECT_EQ (lp.processSingleSampleRaw (std::numeric_limits<float>::quiet_NaN()), 0.0f);
    for (int i = 0; i < 4; ++i)
        lp.processSingleSampleRaw (0.3f);
    EXPECT_TRUE (std::isfinite (lp.processSingleSampleRaw (0.3f)));

    // A redesign changes the coefficients only.
    KTBBiquad hp;
    hp.makeHighPass (44100.0, 1000.0);
    for (int i = 0; i < 50; ++i)
        hp.processSingleSampleRaw ((float) std::sin (i * 0.3));
    const float x1 = hp.x1, x2 = hp.x2, y1 = hp.y1, y2 = hp.y2;
    hp.makeHighPass (44100.0, 3000.0);
    EXPECT_EQ (hp.x1, x1);
    EXPECT_EQ (hp.x2, x2);
    EXPECT_EQ (hp.y1, y1);
    EXPECT_EQ (hp.y2, y2);
}

//==============================================================================
TEST (TapeFilters, EachDesignAloneGivesItsGainAtItsFrequency)
{
    const double rate = 44100.0;

    // The response of the stored float coefficients: the gain factor squared
    // would be 1.5129, the float-stored coefficients give 1.5128.
    KTBBiquad peak;
    peak.makeBandPass (rate, 24.0, 1.5, 1.23f);
    const double peakGain = coefficientsOf (peak).magnitudeAt (24.0, rate);
    EXPECT_NEAR (peakGain, 1.5128, 0.00005);
    EXPECT_NEAR (toDecibels (peakGain), 3.60, 0.005);

    // Running a tone through it agrees up to the float recursion's rounding,
    // which at a corner this low moves the measured gain by about 2e-4.
    EXPECT_NEAR (measuredGain ([&] (float x) { return peak.processSingleSampleRaw (x); }, 24.0, rate, 4.0), peakGain, 0.0004);

    KTBBiquad shelf;
    shelf.makeHighShelf (rate, 10000.0, (double) 0.3f, 0.5f);
    EXPECT_NEAR (coefficientsOf (shelf).magnitudeAt (10000.0, rate), 0.5, 0.00001);
    EXPECT_NEAR (coefficientsOf (shelf).magnitudeAt (rate / 2, rate), 0.25, 0.00001);
    EXPECT_NEAR (coefficientsOf (shelf).magnitudeAt (0.0, rate), 1.0, 0.00001);
    EXPECT_NEAR (measuredGain ([&] (float x) { return shelf.processSingleSampleRaw (x); }, 10000.0, rate), 0.5, 0.0001);

    KTBBiquad hp;
    hp.makeHighPass (rate, 18.0);
    EXPECT_NEAR (toDecibels (coefficientsOf (hp).magnitudeAt (18.0, rate)), -3.01, 0.01);
    EXPECT_NEAR (coefficientsOf (hp).magnitudeAt (rate / 2, rate), 1.0, 1.0e-6);
}

TEST (Equalizer, EmptyListIsTransparentAndOneFilterGivesItsOutput)
{
    KTBEqualizer eq;
    testsignal::Random noise (1);
    for (int i = 0; i < 1000; ++i)
    {
        const float x = noise.bipolar();
        ASSERT_EQ (eq.Run (x), x);
    }

    eq.Init (44100.0);
    eq.nextFilter().makeBandPass (44100.0, 1000.0, 0.7, 1.4f);
    KTBBiquad alone;
    alone.makeBandPass (44100.0, 1000.0, 0.7, 1.4f);

    for (int i = 0; i < 5000; ++i)
    {
        const float x = noise.bipolar();
        const float y = alone.processSingleSampleRaw (x);
        const float out = eq.Run (x);
        ASSERT_EQ (out, (y - x) + x);
        ASSERT_NEAR (out, y, 1.0e-6f);
    }
}

TEST (Equalizer, FiltersAreSummedNotCascaded)
{
    const double rate = 44100.0;
    KTBEqualizer eq;
    eq.Init (rate);
    eq.nextFilter().makeBandPass (rate, 24.0, 1.5, 1.23f);
    eq.nextFilter().makeBandPass (rate, 24.0, 1.5, 1.23f);

    KTBBiquad single;
    single.makeBandPass (rate, 24.0, 1.5, 1.23f);
    const double one = measuredGain ([&] (float x) { return single.processSingleSampleRaw (x); }, 24.0, rate, 4.0);
    const double both = measuredGain ([&] (float x) { return eq.Run (x); }, 24.0, rate, 4.0);

    EXPECT_NEAR (both, 2.0 * one - 1.0, 0.0004);
    EXPECT_NEAR (both, 2.0258, 0.0006);
    // From the stored coefficients: 2.0257 (the ideal gain factors give 2.0258).
    const std::vector<ref::Section> pair = { coefficientsOf (eq.getFilter (0)), coefficientsOf (eq.getFilter (1)) };
    EXPECT_NEAR (ref::summedMagnitudeAt (pair, 24.0, rate), 2.0257, 0.00005);
    EXPECT_GT (std::abs (both - one * one), 0.2); // a cascade would give 2.2889
}

TEST (Equalizer, RunMatchesTheSummedReferenceBitForBit)
{
    KTBEqualizer eq;
    fillTape (eq, 48000.0);
    auto reference = ref::tapeSections (48000.0);
    ASSERT_EQ (eq.getNumFilters(), 6);
    for (int k = 0; k < 6; ++k)
        EXPECT_TRUE (sameCoefficients (eq.getFilter (k), reference[(size_t) k])) << k;

    testsignal::Random noise (4);
    for (int i = 0; i < 100000; ++i)
    {
        const float x = (i / 20000) % 2 == 0 ? noise.bipolar() : 0.0f;
        ASSERT_EQ (eq.Run (x), ref::runSummed (reference, x)) << i;
    }
}

TEST (Equalizer, InitEmptiesTheListAndRebuiltSectionsStartFromZero)
{
    KTBEqualizer eq;
    fillTape (eq, 44100.0);
    testsignal::Random noise (2);
    for (int i = 0; i < 1000; ++i)
        eq.Run (noise.bipolar());

    eq.Init (44100.0);
    EXPECT_EQ (eq.getNumFilters(), 0);
    EXPECT_EQ (eq.Run (0.375f), 0.375f);

    fillTape (eq, 44100.0);
    ASSERT_EQ (eq.getNumFilters(), 6);
    for (int k = 0; k < 6; ++k)
    {
        const auto& f = eq.getFilter (k);
        EXPECT_EQ (f.x1, 0.0f);
        EXPECT_EQ (f.x2, 0.0f);
        EXPECT_EQ (f.y1, 0.0f);
        EXPECT_EQ (f.y2, 0.0f);
    }

    auto fresh = ref::tapeSections (44100.0);
    for (int i = 0; i < 5000; ++i)
    {
        const float x = noise.bipolar();
        ASSERT_EQ (eq.Run (x), ref::runSummed (fresh, x)) << i;
    }
}

//==============================================================================
struct ResponseCase
{
    double rate;
    double frequency;
    double decibels;
};

TEST (Equalizer, TapeListResponseAtTheListedFrequencies)
{
    // The listed figures are rounded to 0.01 dB.
    const ResponseCase cases[] = {
        { 44100.0, 10.0, -9.19 },
        { 44100.0, 24.0, 0.41 },
        { 44100.0, 62.0, -0.93 },
        { 44100.0, 100.0, -1.84 },
        { 44100.0, 250.0, -1.89 },
        { 44100.0, 1000.0, -2.04 },
        { 44100.0, 7000.0, -2.55 },
        { 44100.0, 10000.0, -3.24 },
        { 44100.0, 20000.0, -10.68 },
        { 44100.0, 22050.0, -12.04 },
        { 48000.0, 1000.0, -2.07 },
        { 48000.0, 10000.0, -3.23 },
        { 48000.0, 24000.0, -12.04 },
    };

    for (const auto& c : cases)
    {
        KTBEqualizer eq;
        fillTape (eq, c.rate);
        std::vector<ref::Section> stored;
        for (int k = 0; k < eq.getNumFilters(); ++k)
            stored.push_back (coefficientsOf (eq.getFilter (k)));

        const double fromFilters = toDecibels (ref::summedMagnitudeAt (stored, c.frequency, c.rate));
        EXPECT_NEAR (fromFilters, c.decibels, 0.005) << c.rate << " Hz rate, " << c.frequency << " Hz";

        // Tones through the equaliser agree, within the float recursions'
        // rounding at the lowest frequencies.
        double measured;
        if (c.frequency * 2.0 == c.rate)
        {
            float previous = 0.0f, y = 0.0f;
            for (int i = 0; i < 40000; ++i)
            {
                previous = y;
                y = eq.Run (i % 2 == 0 ? 0.5f : -0.5f);
            }
            measured = std::abs ((double) y - previous) / 2.0 / 0.5;
        }
        else
        {
            measured = measuredGain ([&] (float x) { return eq.Run (x); }, c.frequency, c.rate, c.frequency < 100.0 ? 6.0 : 1.0);
        }
        EXPECT_NEAR (toDecibels (measured), fromFilters, 0.01) << c.rate << " Hz rate, " << c.frequency << " Hz";
    }
}
} // namespace
