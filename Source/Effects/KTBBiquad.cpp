/*
 * Designs the filter responses and stores them as the five float coefficients that
 * processSingleSampleRaw reads. Each design works in double and ends in setCoefficients, which
 * scales the set so that a0 becomes 1 and only then narrows it. The delayed samples are left
 * alone, so a redesign in mid-signal carries on from the old state unless the caller also calls
 * reset.
 */
#include "KTBBiquad.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr double pi = 3.141592653589793;
constexpr double twoPi = 6.283185307179586;
constexpr double sqrt2 = 1.4142135623730951;

// Below 2 Hz the peak and shelf designs lose their meaning; they clamp there.
constexpr double lowestPeakOrShelfFrequency = 2.0;
} // namespace

void KTBBiquad::setCoefficients (double c0, double c1, double c2, double a0, double c4, double c5) noexcept
{
    const double a = 1.0 / a0;
    b0 = static_cast<float> (c0 * a);
    b1 = static_cast<float> (c1 * a);
    b2 = static_cast<float> (c2 * a);
    a1 = static_cast<float> (c4 * a);
    a2 = static_cast<float> (c5 * a);
}

void KTBBiquad::makeLowPass (double sampleRate, double frequency) noexcept
{
    // The cotangent of half the corner's angle, so the frequency must lie above 0 and below half
    // the rate. At a quarter of the rate w is 1, g about 0.293, a1 about 0 and a2 about 0.172.
    const double w = 1.0 / std::tan (pi * frequency / sampleRate);
    const double wSquared = w * w;
    const double g = 1.0 / (1.0 + sqrt2 * w + wSquared);
    setCoefficients (g, g * 2.0, g, 1.0, g * 2.0 * (1.0 - wSquared), g * (1.0 - sqrt2 * w + wSquared));
}

void KTBBiquad::makeHighPass (double sampleRate, double frequency) noexcept
{
    // The tangent, not its reciprocal as in the low-pass: the poles come out the same, while b1 =
    // -2g puts both zeros at 0 Hz.
    const double w = std::tan (pi * frequency / sampleRate);
    const double wSquared = w * w;
    const double g = 1.0 / (1.0 + sqrt2 * w + wSquared);
    setCoefficients (g, g * -2.0, g, 1.0, g * 2.0 * (wSquared - 1.0), g * (1.0 - sqrt2 * w + wSquared));
}

void KTBBiquad::makeBandPass (double sampleRate, double centreFrequency, double q, float gainFactor) noexcept
{
    const double A = std::max (0.0f, gainFactor);
    const double omega = (twoPi * std::max (centreFrequency, lowestPeakOrShelfFrequency)) / sampleRate;
    const double alpha = std::sin (omega) * 0.5 / q;
    const double c2 = -2.0 * std::cos (omega);
    // At the centre the response is alphaTimesA / alphaOverA, which is A squared: a factor of 2
    // gives 4, about 12 dB.
    const double alphaTimesA = alpha * A;
    const double alphaOverA = alpha / A;

    setCoefficients (1.0 + alphaTimesA, c2, 1.0 - alphaTimesA, 1.0 + alphaOverA, c2, 1.0 - alphaOverA);
}

void KTBBiquad::makeHighShelf (double sampleRate, double cutOffFrequency, double q, float gainFactor) noexcept
{
    const double A = std::max (0.0f, gainFactor);
    const double aMinus1 = A - 1.0;
    const double aPlus1 = A + 1.0;
    const double omega = (twoPi * std::max (cutOffFrequency, lowestPeakOrShelfFrequency)) / sampleRate;
    const double k = std::cos (omega);
    const double beta = std::sin (omega) * std::sqrt (A) / q;
    const double aMinus1TimesK = aMinus1 * k;

    // A factor of 1 makes both halves of the set equal, so the shelf then passes the signal
    // unchanged.
    setCoefficients (A * (aPlus1 + aMinus1TimesK + beta),
                     A * -2.0 * (aMinus1 + aPlus1 * k),
                     A * (aPlus1 + aMinus1TimesK - beta),
                     aPlus1 - aMinus1TimesK + beta,
                     2.0 * (aMinus1 - aPlus1 * k),
                     aPlus1 - aMinus1TimesK - beta);
}
