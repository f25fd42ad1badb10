#pragma once

#include "KTBLogLevel.h"

#include <limits>

// RMS level detector: a damped Newton step towards the square root of the
// squared input, with a 20 ms time constant. A plain value type; the
// compressor hands out copies of it for metering.
class KTBRMS
{
public:
    explicit KTBRMS (float sampleRate) noexcept;

    // Recomputes the update weight for a new rate; the level carries on.
    void Init (float sampleRate) noexcept;

    void Run (float x) noexcept { rmsLevel = nextLevel (rmsLevel, coefficient, squareFloor, x); }

    // One step of the detector, shared with the chunked signal path.
    //
    // A sample far above full scale (in silence from about 6e16) would take
    // s / level past the largest float, the level to infinity and then to NaN
    // for good, and that band's compression with it. Where the quotient (or
    // the square) would overflow, the level goes to the loudest level a
    // float's square can hold instead, from which it falls back within
    // seconds; where nothing overflows, every float is as it always was.
    static float nextLevel (float level, float coefficient, float squareFloor, float x) noexcept
    {
        const float square = x * x;
        const float s = (squareFloor < square) ? ((square <= largestFloat) ? square : largestFloat) : squareFloor;
        const float ratio = s / level;
        return (ratio <= largestFloat) ? level + coefficient * (ratio - level) : loudestLevel;
    }

    // The same step without the guard: the same float wherever nothing
    // overflows, and from the first overflow on infinity and then NaN. A path
    // that runs it over a stretch of samples redoes the stretch with nextLevel
    // only where the level it ends on is not finite.
    static float unguardedLevel (float level, float coefficient, float squareFloor, float x) noexcept
    {
        const float square = x * x;
        return level + coefficient * (((squareFloor < square) ? square : squareFloor) / level - level);
    }

    static constexpr float largestFloat = std::numeric_limits<float>::max();

    // v, stopped at the largest float either way (a NaN passes unchanged).
    static float stoppedAtLargestFloat (float v) noexcept
    {
        return (v < -largestFloat) ? -largestFloat : ((v > largestFloat) ? largestFloat : v);
    }
    static constexpr float loudestLevel = 18446744073709551616.0f; // 2^64, the square root of the largest float

    float getLogLevel() const noexcept { return ktbLogLevel (rmsLevel); }

    float getRMSLevel() const noexcept { return rmsLevel; }
    float getCoefficient() const noexcept { return coefficient; }
    float getSquareFloor() const noexcept { return squareFloor; }

    // For a path that runs the same step over a chunk itself and hands the
    // level back.
    void setRMSLevel (float level) noexcept { rmsLevel = level; }

private:
    float timeConstant;
    float coefficient = 0.0f;
    float rmsLevel;
    // Lower bound of the squared sample; it keeps the level (and the division
    // by it) away from zero and is also where a new detector starts.
    float squareFloor;
};
