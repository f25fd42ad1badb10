/*
 * Computes the gain, saturation and S-curve steps through the standard library, one sample at a
 * time. The three scalar functions fix the exact floats; the loops below apply them to arrays and
 * are gathered in standardLibraryKernels. The wide path calls the same scalar functions for lanes
 * it cannot prove, so a change to their float or double steps must be matched in the vector steps.
 */
#include "ExactVectorMath.h"

#include "KTBLogLevel.h"

#include <cmath>

namespace exactmath
{
float gainForReduction (float r) noexcept
{
    // Each float step rounds, so the order and the seemingly cancelling + 1 and - 1 must stay. For
    // r = 0.5 the exponent is (0.75 - 1) * 80 / 20 = -1, a gain of 0.1.
    return static_cast<float> (std::pow (10.0, static_cast<double> ((((r / -2.0f + 1.0f) - 1.0f) * 80.0f) / 20.0f)));
}

float saturation (float x, float tFactor, float drive, float shape, float scale) noexcept
{
    const float t = tFactor * x;
    const auto base = static_cast<float> (2.0 / (std::exp (static_cast<double> (t)) + 1.0) - 1.0);

    float bump = 0.0f;
    if (shape > 0.0f)
    {
        const float xPlusOne = x + 1.0f;
        const double square = static_cast<double> (xPlusOne) * static_cast<double> (xPlusOne);
        bump = static_cast<float> (std::exp (-5.0 * square) / 5.0 * static_cast<double> (shape) * static_cast<double> (drive));
    }

    return base * scale + bump;
}

float sinusoid (float x) noexcept
{
    // These limits keep the sine's argument between -pi/2 and pi/2, where the curve only rises.
    // NaN fails both tests and comes out as NaN.
    if (x <= 0.0f)
        return 0.0f;
    if (x >= 1.0f)
        return 1.0f;
    return static_cast<float> (std::sin (static_cast<double> (x - 0.5f) * 3.141592653589793) * 0.5 + 0.5);
}

//==============================================================================
// The standard library's form, for processors without AVX2 and FMA.
namespace
{
void plainGains (const float* reductions, float* gains, int n) noexcept
{
    // The gain depends on the reduction alone: a reduction that repeats (at
    // rest it stays 0) repeats its gain.
    float lastReduction = __builtin_nanf (""), lastGain = 1.0f;
    for (int i = 0; i < n; ++i)
    {
        // Negated equality is also true for NaN, so the first sample and NaN inputs are always
        // computed.
        if (! (reductions[i] == lastReduction))
        {
            lastReduction = reductions[i];
            lastGain = gainForReduction (lastReduction);
        }
        gains[i] = lastGain;
    }
}

// Only the shortcut below the threshold level; the caller computes the rest.
int plainTargets (const float* levels, float* targets, unsigned char* redo, int n, const GainComputer& gc) noexcept
{
    int redone = 0;
    for (int i = 0; i < n; ++i)
    {
        // NaN and negative levels fail this test and go to the caller.
        const bool isBelow = 0.0f <= levels[i] && levels[i] < gc.thresholdLevel;
        targets[i] = 0.0f;
        redo[i] = isBelow ? 0 : 1;
        redone += isBelow ? 0 : 1;
    }
    return redone;
}

void plainSaturate (const float* x, float* y, int n, float tFactor, float drive, float shape, float scale) noexcept
{
    // A repeated input (silence, a held value) repeats its output.
    float lastX = __builtin_nanf (""), lastY = 0.0f;
    for (int i = 0; i < n; ++i)
    {
        if (! (x[i] == lastX))
        {
            lastX = x[i];
            lastY = saturation (lastX, tFactor, drive, shape, scale);
        }
        y[i] = lastY;
    }
}

void plainLogLevels (const float* x, float* levels, int n) noexcept
{
    for (int i = 0; i < n; ++i)
        levels[i] = ktbLogLevel (x[i]);
}

void plainSinusoids (const float* x, float* curve, int n) noexcept
{
    for (int i = 0; i < n; ++i)
        curve[i] = sinusoid (x[i]);
}

void noExponentials (const double*, double* e, int n) noexcept
{
    for (int i = 0; i < n; ++i)
        e[i] = __builtin_nan ("");
}
} // namespace

const VectorKernels standardLibraryKernels { plainGains, plainTargets, plainSaturate, plainLogLevels, plainSinusoids, noExponentials };
} // namespace exactmath
