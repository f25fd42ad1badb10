#pragma once

#include <cmath>

// The engine's one level scale: clamp (ln (x) / 4 + 1, 0, 1). Unity reads 1,
// e^-4 (about -34.7 dB) and below read 0. The logarithm is taken in double of
// the float value, everything after it in float.
inline float ktbLogLevel (float x) noexcept
{
    float v = static_cast<float> (std::log (static_cast<double> (x)));
    v = v * 0.25f + 1.0f;
    v = (v < 1.0f) ? v : 1.0f;
    v = (0.0f < v) ? v : 0.0f;
    return v;
}
