/*
 * These tests fix the texts shown for numbers and parameters. The formatting functions are first
 * checked alone, with rounding, sign, range and NaN cases and with printf as a reference for nine
 * digits. The later tests set a parameter on a processor and read its text, so they cover the
 * conversion from the stored value to hertz, decibels, milliseconds, ratio or percent as well. The
 * locale test runs in a process of its own, because the decimal point is fixed by the first text
 * written.
 */
#include "NumberText.h"
#include "ParameterTestSupport.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <limits>
#include <locale>

using namespace ParameterTestSupport;

namespace
{
constexpr float notANumber = std::numeric_limits<float>::quiet_NaN();
constexpr float inf = std::numeric_limits<float>::infinity();

// Each band has six consecutive parameters in the same order, Bass from 2, Mid from 8 and Treble
// from 14. A Mid or Treble index is therefore the Bass index plus 6 or 12: Threshold is 5 for Bass
// and 11 for Mid.
const int bassPre = 2, bassAttack = 3, bassRelease = 4, bassThreshold = 5, bassRatio = 6, bassPost = 7;
const int midAttack = 9, midThreshold = 11, trebleRatio = 18, treblePost = 19;
const int drive = 20, shape = 21, softKnee = 22, tape = 23, bypass = 24, level = 25;
} // namespace

TEST (NumberText, IntegerText)
{
    EXPECT_EQ (NumberText::integer (0), "0");
    EXPECT_EQ (NumberText::integer (7), "7");
    EXPECT_EQ (NumberText::integer (-1), "-1");
    EXPECT_EQ (NumberText::integer (1234567), "1234567");
    EXPECT_EQ (NumberText::integer (std::numeric_limits<int>::max()), "2147483647");
    // The smallest int has no positive counterpart in an int, so its digits cannot be obtained by
    // simply negating it first.
    EXPECT_EQ (NumberText::integer (std::numeric_limits<int>::min()), "-2147483648");
}

TEST (NumberText, TruncationTowardZeroSaturates)
{
    EXPECT_EQ (NumberText::truncateToInt (1.99f), 1);
    EXPECT_EQ (NumberText::truncateToInt (-1.99f), -1);
    EXPECT_EQ (NumberText::truncateToInt (-0.5f), 0);
    EXPECT_EQ (NumberText::truncateToInt (notANumber), 0);
    // Converting a float outside the int range with a plain cast is undefined in C++, so values
    // beyond either end must be clamped and NaN needs a result of its own, 0.
    EXPECT_EQ (NumberText::truncateToInt (inf), std::numeric_limits<int>::max());
    EXPECT_EQ (NumberText::truncateToInt (-inf), std::numeric_limits<int>::min());
    EXPECT_EQ (NumberText::truncateToInt (3.0e9f), std::numeric_limits<int>::max());
    // The largest float below 2^31. Floats are 128 apart here, so this is the last value that
    // converts exactly before clamping begins.
    EXPECT_EQ (NumberText::truncateToInt (2147483520.0f), 2147483520);
}

TEST (NumberText, TwoDecimalText)
{
    struct Case
    {
        float value;
        const char* text;
    };
    // Rounding looks at the exact value of the float, not at the decimal number in the source.
    // 1.005f is slightly below 1.005 and gives 1.00, while 0.995f is slightly above 0.995 and
    // gives 1.00 too. Only exact ties such as 0.125 show the rule of rounding halves away from
    // zero.
    const Case cases[] = {
        { 0.0f, "0.00" },
        { -0.0f, "0.00" },    // not below zero
        { -0.001f, "-0.00" }, // negative, rounds to zero: keeps the sign
        { -0.004999f, "-0.00" },
        { 0.125f, "0.13" }, // half up
        { -0.125f, "-0.13" },
        { 0.005f, "0.00" }, // the float nearest 0.005 lies below it
        { 1.005f, "1.00" },
        { 0.015f, "0.01" },
        { 2.675f, "2.67" },
        { 0.995f, "1.00" },
        { 1.4285715f, "1.43" },
        { 12.5f, "12.50" },
        { 100.0f, "100.00" },
        { 6.0206f, "6.02" },
        { -40.0f, "-40.00" },
        { 1.0e19f, "9999999980506447872.00" },
        { 99999993207994712064.0f, "99999993207994712064.00" }, // largest float below 1e20
        { -99999993207994712064.0f, "-99999993207994712064.00" },
        { 1.0e20f, "1.00000002e+20" }, // from 1e20 on: printf's %.9g
        { -1.0e20f, "-1.00000002e+20" },
        { 3.4028235e38f, "3.40282347e+38" },
        { inf, "inf" },
        { -inf, "-inf" },
        { notANumber, "nan" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (NumberText::twoDecimals (c.value), c.text) << c.value;
}

TEST (NumberText, DecibelText)
{
    struct Case
    {
        float dB;
        const char* text;
    };
    // At or below the floor of -100 the text is -INF. The test is made before rounding, so -99.999
    // is above the floor and prints as -100.00. A plus sign goes before anything that is not below
    // zero, negative zero included, while NaN gets no sign.
    const Case cases[] = {
        { 0.0f, "+0.00 dB" },
        { -0.0f, "+0.00 dB" },
        { 6.0206f, "+6.02 dB" },
        { -0.001f, "-0.00 dB" },
        { -6.0206f, "-6.02 dB" },
        { -100.0f, "-INF dB" },
        { -150.0f, "-INF dB" },
        { -99.999f, "-100.00 dB" },
        { -inf, "-INF dB" },
        { inf, "+inf dB" },
        { notANumber, "nan dB" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (NumberText::decibels (c.dB, -100.0f), c.text) << c.dB;
}

// Nine significant digits exactly as printf's "%.9g" writes them in the
// classic locale, for a spread of floats and the values a state holds.
TEST (NumberText, NineDigitsMatchesPrintf)
{
    std::vector<double> values = { 0.0, -0.0, 1.0, 0.25, 0.5, 0.2f, 0.1f, 0.3f, 1.0e-5f, 1.0e-4, 123456789.0,
                                   1.0e9, 1.5e-7f, 3.4028234663852886e38, 1.401298464324817e-45,
                                   std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
                                   std::numeric_limits<double>::quiet_NaN() };

    juce::Random random (3);
    for (int i = 0; i < 2000; ++i)
    {
        values.push_back (static_cast<double> (random.nextFloat()));
        // Taking 32 random bits as a float spreads the values over all exponents and both signs,
        // and can also give subnormals, infinities and NaNs, which draws between 0 and 1 would not
        // reach.
        std::uint32_t bits = static_cast<std::uint32_t> (random.nextInt());
        float anyFloat;
        std::memcpy (&anyFloat, &bits, sizeof (anyFloat));
        values.push_back (static_cast<double> (anyFloat));
    }

    // printf takes its decimal point from the C locale, so the reference must be pinned to the
    // full stop before any expected text is made.
    std::setlocale (LC_NUMERIC, "C");

    for (double v : values)
    {
        char expected[64];
        std::snprintf (expected, sizeof (expected), "%.9g", v);
        EXPECT_EQ (NumberText::nineDigits (v), expected) << v;
    }

    // These are floats widened to double. Nine digits show the float's own error, because 0.2f is
    // not exactly 0.2.
    EXPECT_EQ (NumberText::nineDigits (static_cast<double> (0.2f)), "0.200000003");
    EXPECT_EQ (NumberText::nineDigits (static_cast<double> (0.1f)), "0.100000001");
}

// Every number text: frequency, gain, threshold, attack, release, ratio,
// switch and percent, with the Part's figures and the edge cases.
TEST (ParameterText, TextsOfEveryKind)
{
    struct Case
    {
        int index;
        // The raw parameter value as handed to the processor. It may lie outside 0 to 1 or be NaN,
        // since such values are stored and must still give a text.
        float value;
        const char* text;
    };
    // With v as the value, frequencies move geometrically between their ends: halfway from 20 to
    // 631 Hz is 112 Hz. Gains are 20 log10(2v), so 0.5 is 0 dB and 5.0e-6 reaches the -100 dB
    // floor. Thresholds are 40v - 40, so 0.3 gives -28 dB. Attack is 1 + 1000v ms and release 5 +
    // 5000v ms, so -0.0105 gives -9.5 and truncates to -9. Ratios are 1 / (1 - v), so 0.3 gives
    // 1.43, and from 0.9999 on the text is +Inf.
    const Case cases[] = {
        // Crossover frequencies, rounded to whole hertz.
        { 0, 0.0f, "631 Hz" },
        { 0, 0.25f, "1496 Hz" },
        { 0, 0.5f, "3548 Hz" },
        { 0, 0.75f, "8414 Hz" },
        { 0, 1.0f, "19953 Hz" },
        { 1, 0.0f, "20 Hz" },
        { 1, 0.25f, "47 Hz" },
        { 1, 0.5f, "112 Hz" },
        { 1, 0.75f, "266 Hz" },
        { 1, 1.0f, "631 Hz" },
        // Gains: Pre, Post and Level.
        { bassPre, 0.0f, "-INF dB" },
        { bassPre, 0.5f, "+0.00 dB" },
        { bassPre, 1.0f, "+6.02 dB" },
        { bassPost, 0.25f, "-6.02 dB" },
        { treblePost, 1.0e-6f, "-INF dB" },
        { level, 0.0f, "-INF dB" },
        { level, 0.5f, "+0.00 dB" },
        { level, 1.0f, "+6.02 dB" },
        { level, 2.0f, "+12.04 dB" },
        { bassPre, -0.5f, "-INF dB" },
        { bassPre, 5.0e-6f, "-INF dB" },
        { bassPre, 6.0e-6f, "-98.42 dB" },
        { bassPre, notANumber, "-INF dB" },
        // Thresholds: -40 dB to 0 dB.
        { bassThreshold, 0.0f, "-40.00 dB" },
        { bassThreshold, 0.5f, "-20.00 dB" },
        { bassThreshold, 0.3f, "-28.00 dB" },
        { midThreshold, 1.0f, "+0.00 dB" },
        { midThreshold, 0.99999f, "-0.00 dB" },
        { midThreshold, 1.5f, "+20.00 dB" },
        { midThreshold, -2.0f, "-INF dB" },
        { midThreshold, 2.5e17f, "+9999999980506447872.00 dB" },
        { midThreshold, 3.0e18f, "+1.19999995e+20 dB" },
        { midThreshold, 4.0e18f, "+1.6e+20 dB" },
        { midThreshold, 1.0e38f, "+inf dB" },
        { midThreshold, notANumber, "nan dB" },
        // Times in whole milliseconds, truncated toward zero.
        { bassAttack, 0.0f, "1 ms" },
        { bassAttack, 0.2f, "201 ms" },
        { bassAttack, 1.0f, "1001 ms" },
        { midAttack, -0.0105f, "-9 ms" },
        { midAttack, 1.0e30f, "2147483647 ms" },
        { bassRelease, 0.0f, "5 ms" },
        { bassRelease, 0.1f, "505 ms" },
        { bassRelease, 1.0f, "5005 ms" },
        // Ratios.
        { bassRatio, 0.0f, "1.00:1" },
        { bassRatio, 0.3f, "1.43:1" },
        { bassRatio, 0.5f, "2.00:1" },
        { bassRatio, 0.9f, "10.00:1" },
        { bassRatio, 0.99f, "100.00:1" },
        { bassRatio, 0.9999f, "+Inf:1" },
        { bassRatio, std::nextafter (0.9999f, 0.0f), "9992.39:1" },
        { trebleRatio, 1.0f, "+Inf:1" },
        { trebleRatio, 1.5f, "+Inf:1" },
        { trebleRatio, -1.0f, "0.50:1" },
        { trebleRatio, notANumber, "nan:1" },
        // Switches.
        { softKnee, 1.0f, "ON" },
        { softKnee, 0.0f, "OFF" },
        { tape, 0.5f, "ON" },
        { tape, 0.49f, "OFF" },
        { bypass, 1.0f, "ON" },
        { bypass, notANumber, "OFF" },
        // Percent, truncated toward zero.
        { drive, 0.29f, "29 %" },
        { drive, 0.0f, "0 %" },
        { drive, 1.0f, "100 %" },
        { shape, 0.25f, "25 %" },
        { shape, 0.999f, "99 %" },
        { drive, -0.005f, "0 %" },
        { drive, -0.5f, "-50 %" },
    };

    for (const auto& c : cases)
    {
        // A new processor for each row, so that no earlier row's value can affect the text.
        OmbrivoxAudioProcessor p;
        set (p, c.index, c.value);
        EXPECT_EQ (text (p, c.index), c.text) << name (p, c.index) << " at " << c.value;
    }
}

TEST (ParameterText, DefaultTexts)
{
    // One text per parameter in index order. They follow from the default values: a Mid ratio of
    // 0.4 is 1 / 0.6, shown as 1.67:1, and a Bass attack of 0.2 is 201 ms.
    const char* const expected[26] = {
        "1496 Hz", "266 Hz",
        "+0.00 dB", "201 ms", "2505 ms", "-28.00 dB", "1.43:1", "+0.00 dB",
        "+0.00 dB", "101 ms", "1005 ms", "-24.00 dB", "1.67:1", "+0.00 dB",
        "+0.00 dB", "101 ms", "505 ms", "-30.00 dB", "2.00:1", "+0.00 dB",
        "25 %", "25 %", "ON", "ON", "OFF", "+0.00 dB"
    };

    OmbrivoxAudioProcessor p;
    for (int i = 0; i < 26; ++i)
        EXPECT_EQ (text (p, i), expected[i]) << name (p, i);

    // An index just below, just above or well beyond the 26 parameters reads as zero percent
    // instead of failing.
    for (int outside : { -1, 26, 40 })
        EXPECT_EQ (text (p, outside), "0 %");
}

// The texts take the decimal point of the process's global locale once, at
// the first text written. Run in a fresh process so that no earlier text has
// fixed it already.
TEST (ParameterTextDeathTest, DecimalPointOfTheGlobalLocaleIsReadOnce)
{
    // The threadsafe style runs the test program again for the child process, so the child starts
    // without any text having been written. A plain fork would inherit a decimal point fixed by
    // earlier tests.
    GTEST_FLAG_SET (death_test_style, "threadsafe");

    // Overrides only the decimal point; the rest of the classic locale stays. The locale built
    // from it takes ownership of the facet, so nothing here deletes it.
    struct CommaPoint : std::numpunct<char>
    {
        char do_decimal_point() const override { return ','; }
    };

    // The first text is written under the comma locale and fixes the comma; the text after the
    // return to the classic locale must still use it. Each failed check sets its own bit in the
    // exit code, so an exit code of 5 means that the first check and the saved state check failed
    // while the middle one held.
    EXPECT_EXIT (
        {
            std::locale::global (std::locale (std::locale::classic(), new CommaPoint));
            OmbrivoxAudioProcessor p;
            const bool comma = text (p, bassRatio) == "1,43:1" && text (p, level) == "+0,00 dB";

            std::locale::global (std::locale::classic());
            const bool kept = text (p, bassThreshold) == "-28,00 dB";

            // The saved state is not a text for people: always a full stop.
            std::locale::global (std::locale (std::locale::classic(), new CommaPoint));
            const auto state = save (p);
            const auto stateText = juce::String::fromUTF8 (static_cast<const char*> (state.getData()) + 8,
                                                           static_cast<int> (state.getSize()) - 10);
            const bool stop = stateText.contains ("BassThreshold=\"0.300000012\"");

            std::exit ((comma ? 0 : 1) | (kept ? 0 : 2) | (stop ? 0 : 4));
        },
        ::testing::ExitedWithCode (0), "");
}
