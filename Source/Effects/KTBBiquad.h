#pragma once

#include <cmath>
#include <limits>

// One second-order IIR section in single precision, with the exact designs and
// the direct-form step the engine is tuned against. JUCE's own IIRFilter runs a
// transposed form, flushes small values in float, and its peak and shelf designs
// take the square root of the gain, so the engine keeps its own section.
class KTBBiquad
{
public:
    KTBBiquad() = default;

    // Butterworth (Q = 1/sqrt 2) low- and high-pass by the bilinear transform
    // with prewarping.
    void makeLowPass (double sampleRate, double frequency) noexcept;
    void makeHighPass (double sampleRate, double frequency) noexcept;

    // A peaking filter whose gain at the centre is gainFactor squared, and a
    // high shelf with gainFactor at the corner and its square at half the rate.
    void makeBandPass (double sampleRate, double centreFrequency, double q, float gainFactor) noexcept;
    void makeHighShelf (double sampleRate, double cutOffFrequency, double q, float gainFactor) noexcept;

    // Stores b0, b1, b2, a1, a2 divided by a0 (in double), as floats.
    void setCoefficients (double b0, double b1, double b2, double a0, double a1, double a2) noexcept;

    float processSingleSampleRaw (float x) noexcept
    {
        float y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;

        // Flush values that would otherwise decay into denormals. Written as
        // "not clearly non-zero" so that a NaN is flushed too, and infinity
        // with it (a sum of huge finite terms can overflow): one bad input
        // sample must not lock the feedback path onto NaN for good.
        const auto wide = static_cast<double> (y);
        if (! ((wide < -1.0e-8 || wide > 1.0e-8) && std::fabs (wide) <= largestFloat))
            y = 0.0f;

        x2 = x1;
        x1 = x;
        y2 = y1;
        y1 = y;
        return y;
    }

    void processSamples (float* samples, int numSamples) noexcept
    {
        for (int i = 0; i < numSamples; ++i)
            samples[i] = processSingleSampleRaw (samples[i]);
    }

    // Forgets the last two inputs and outputs; the coefficients stay.
    void reset() noexcept { x1 = x2 = y1 = y2 = 0.0f; }

    static constexpr double largestFloat = std::numeric_limits<float>::max();

    float b0 = 0.0f, b1 = 0.0f, b2 = 0.0f, a1 = 0.0f, a2 = 0.0f;
    float x1 = 0.0f, x2 = 0.0f, y1 = 0.0f, y2 = 0.0f;
};
