#pragma once

#include "KTBLogLevel.h"

// RMS level detector: a damped Newton step towards the square root of the
// squared input, with a 20 ms time constant. A plain value type; the
// compressor hands out copies of it for metering.
class KTBRMS
{
public:
    explicit KTBRMS (float sampleRate) noexcept;

    // Recomputes the update weight for a new rate; the level carries on.
    void Init (float sampleRate) noexcept;

    void Run (float x) noexcept
    {
        const float s = (squareFloor < x * x) ? x * x : squareFloor;
        rmsLevel = rmsLevel + coefficient * (s / rmsLevel - rmsLevel);
    }

    float getLogLevel() const noexcept { return ktbLogLevel (rmsLevel); }

    float getRMSLevel() const noexcept { return rmsLevel; }
    float getCoefficient() const noexcept { return coefficient; }

private:
    friend class FastSignalPath;

    float timeConstant;
    float coefficient = 0.0f;
    float rmsLevel;
    // Lower bound of the squared sample; it keeps the level (and the division
    // by it) away from zero and is also where a new detector starts.
    float squareFloor;
};
