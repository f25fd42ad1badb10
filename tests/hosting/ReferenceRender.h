#pragma once

#include <cmath>
#include <cstdint>
#include <utility>
#include <vector>

// What both sides of the hosting comparison render: the processor in-process
// (through ombrivox-render) and each built binary through a host. Plain C++
// only, since the host program's JUCE is a host build, not the plug-in's.
namespace ReferenceRender
{
// Settings that put every stage to work: all three compressors reducing
// gain, the hard knee, drive with shape, the tape filters and a level below
// unity. Pairs of parameter index and normalised value.
inline const std::vector<std::pair<int, float>>& activeSettings()
{
    static const std::vector<std::pair<int, float>> settings {
        { 0, 0.3f },   // HighFrequency
        { 1, 0.6f },   // LowFrequency
        { 2, 0.7f },   // BassPre
        { 3, 0.05f },  // BassAttack
        { 5, 0.15f },  // BassThreshold
        { 6, 0.6f },   // BassRatio
        { 11, 0.2f },  // MidThreshold
        { 12, 0.8f },  // MidRatio
        { 15, 0.02f }, // TrebleAttack
        { 17, 0.1f },  // TrebleThreshold
        { 19, 0.6f },  // TreblePost
        { 20, 0.6f },  // Drive
        { 21, 0.4f },  // Shape
        { 22, 0.0f },  // SoftKnee off
        { 23, 1.0f },  // Tape on
        { 25, 0.45f }  // Level
    };
    return settings;
}

// A test signal that is the same on every machine: a low tone, a faster
// high tone and bursts of pseudo-random noise (a fixed linear congruential
// generator), each channel a little different.
inline std::vector<std::vector<float>> testSignal (int channels, int numSamples, double sampleRate)
{
    std::vector<std::vector<float>> signal ((size_t) channels, std::vector<float> ((size_t) numSamples));
    std::uint32_t seed = 0x2545F491u;
    const double twoPi = 6.283185307179586;

    for (int i = 0; i < numSamples; ++i)
    {
        seed = seed * 1664525u + 1013904223u;
        const double noise = (double) (seed >> 8) / 8388608.0 - 1.0;
        const double t = i / sampleRate;
        const bool burst = (i / 2048) % 3 == 1;

        for (int ch = 0; ch < channels; ++ch)
        {
            const double low = 0.5 * std::sin (twoPi * (70.0 + 15.0 * ch) * t);
            const double high = 0.25 * std::sin (twoPi * (3100.0 - 400.0 * ch) * t);
            const double value = low + high + (burst ? 0.6 * noise : 0.0);
            signal[(size_t) ch][(size_t) i] = (float) (ch == 0 ? value : -0.8 * value);
        }
    }

    return signal;
}

// Values at which every parameter's text is compared.
inline const std::vector<float>& textProbeValues()
{
    static const std::vector<float> values { 0.0f, 0.1f, 0.25f, 0.4999f, 0.5f, 0.73f, 0.9999f, 1.0f };
    return values;
}
} // namespace ReferenceRender
