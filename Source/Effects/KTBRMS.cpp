/*
 * Sets the detector's starting level and derives its update weight from the rate.
 */
#include "KTBRMS.h"

#include <cmath>

KTBRMS::KTBRMS (float sampleRate) noexcept
    : timeConstant (0.02f), rmsLevel (1.0e-5f), squareFloor (1.0e-5f)
{
    Init (sampleRate);
}

void KTBRMS::Init (float sampleRate) noexcept
{
    const float p = sampleRate * timeConstant;
    // The weight nears 0.5, a full Newton step, as p shrinks; at 44100 Hz p is 882 and the weight
    // about 0.00057.
    coefficient = static_cast<float> ((1.0 - std::exp (-1.0 / static_cast<double> (p))) * 0.5);
}
