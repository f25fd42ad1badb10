#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

// Deterministic test material. Every signal comes from the small generator
// below, never from a library's random engine, so a test's input cannot
// change with the library.
namespace testsignal
{
using Channels = std::vector<std::vector<float>>;

struct Random
{
    explicit Random (std::uint64_t seed) : state (seed * 0x9E3779B97F4A7C15ull + 1) {}

    std::uint32_t next()
    {
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        return static_cast<std::uint32_t> (state >> 32);
    }

    // Uniform in [-1, 1).
    float bipolar() { return static_cast<float> (next()) * (2.0f / 4294967296.0f) - 1.0f; }
    float unit() { return static_cast<float> (next()) * (1.0f / 4294967296.0f); }

    std::uint64_t state;
};

// Varied programme material for the long equality runs: a sequence of
// segments of noise bursts, sines, sweeps, silence, near-silence and
// full-scale clipped material, different on each channel. peak: the largest
// amplitude of the louder segments (1 is full scale).
inline Channels programme (int channels, double sampleRate, double seconds, std::uint64_t seed, float peak = 1.0f)
{
    const auto total = static_cast<size_t> (seconds * sampleRate);
    std::vector<std::vector<float>> out (static_cast<size_t> (channels), std::vector<float> (total, 0.0f));
    Random rng (seed);

    for (int ch = 0; ch < channels; ++ch)
    {
        auto& x = out[static_cast<size_t> (ch)];
        size_t pos = 0;

        while (pos < total)
        {
            const auto length = std::min (total - pos, static_cast<size_t> ((0.05 + 1.2 * rng.unit()) * sampleRate));
            const int kind = static_cast<int> (rng.next() % 7);
            const float amp = peak * std::pow (10.0f, -3.0f * rng.unit());
            const double f0 = 20.0 * std::pow (1000.0, static_cast<double> (rng.unit()));
            const double f1 = 20.0 * std::pow (1000.0, static_cast<double> (rng.unit()));
            double phase = 0.0;

            for (size_t i = 0; i < length; ++i)
            {
                const double frac = static_cast<double> (i) / static_cast<double> (length);
                float v = 0.0f;

                switch (kind)
                {
                    case 0: // noise burst with a fast attack and an exponential tail
                        v = amp * rng.bipolar() * static_cast<float> (std::exp (-6.0 * frac));
                        break;
                    case 1: // steady sine
                        v = amp * static_cast<float> (std::sin (phase));
                        phase += 2.0 * 3.141592653589793 * f0 / sampleRate;
                        break;
                    case 2: // sweep
                        v = amp * static_cast<float> (std::sin (phase));
                        phase += 2.0 * 3.141592653589793 * (f0 + (f1 - f0) * frac) / sampleRate;
                        break;
                    case 3: // digital silence
                        v = 0.0f;
                        break;
                    case 4: // full-scale clipped sine and square
                    {
                        const float s = 3.0f * static_cast<float> (std::sin (phase));
                        v = peak * (s > 1.0f ? 1.0f : (s < -1.0f ? -1.0f : s));
                        phase += 2.0 * 3.141592653589793 * f0 / sampleRate;
                        break;
                    }
                    case 5: // near silence, down where the detectors floor
                        v = 1.0e-6f * rng.bipolar();
                        break;
                    default: // noise under a slow tremolo
                        v = amp * rng.bipolar() * static_cast<float> (0.5 + 0.5 * std::sin (6.0 * frac));
                        break;
                }

                x[pos + i] = v;
            }

            pos += length;
        }
    }

    return out;
}

// Loud and quiet stretches of noise and tones, so the detectors move, the
// reductions rise and fall and every band is busy.
inline Channels loudAndQuiet (int channels, int numSamples, double rate, std::uint64_t seed = 1)
{
    Channels out (static_cast<size_t> (channels), std::vector<float> (static_cast<size_t> (numSamples)));
    for (int ch = 0; ch < channels; ++ch)
    {
        Random noise (seed + 7u * static_cast<std::uint64_t> (ch));
        for (int i = 0; i < numSamples; ++i)
        {
            const double t = i / rate;
            const int stretch = (i / 3000 + ch) % 4;
            const double amp = stretch == 0 ? 0.9 : stretch == 1 ? 0.02
                                                : stretch == 2   ? 0.4
                                                                 : 0.0;
            const double tone = 0.5 * std::sin (2.0 * 3.141592653589793 * (80.0 + 40.0 * ch) * t)
                                + 0.3 * std::sin (2.0 * 3.141592653589793 * 5000.0 * t);
            out[static_cast<size_t> (ch)][static_cast<size_t> (i)] = static_cast<float> (amp * (0.6 * noise.bipolar() + tone));
        }
    }
    return out;
}

inline std::vector<float> tone (double frequency, double amplitude, double rate, int numSamples)
{
    std::vector<float> x (static_cast<size_t> (numSamples));
    for (int i = 0; i < numSamples; ++i)
        x[static_cast<size_t> (i)] = static_cast<float> (amplitude * std::sin (2.0 * 3.141592653589793 * frequency * i / rate));
    return x;
}

// Uniform noise of the given amplitude over a whole buffer.
inline void fillNoise (juce::AudioBuffer<float>& buffer, Random& random, float amplitude = 0.8f)
{
    for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
        for (int i = 0; i < buffer.getNumSamples(); ++i)
            buffer.setSample (ch, i, random.bipolar() * amplitude);
}

// One tone in each band (bass, mid, treble) over a little noise, loud enough
// that every band compresses, for loudSamples; then quiet for quietSamples,
// long enough for the compressors to recover; then loud again for
// loudAgainSamples.
inline juce::AudioBuffer<float> bandTones (int numChannels, double sampleRate,
                                           int loudSamples, int quietSamples, int loudAgainSamples)
{
    const int numSamples = loudSamples + quietSamples + loudAgainSamples;
    juce::AudioBuffer<float> buffer (numChannels, numSamples);
    Random random (5);
    const double twoPi = 2.0 * 3.141592653589793;

    for (int i = 0; i < numSamples; ++i)
    {
        const bool quiet = i >= loudSamples && i < loudSamples + quietSamples;
        const double gain = quiet ? 0.01 : 1.0;
        const double t = i / sampleRate;

        for (int ch = 0; ch < numChannels; ++ch)
        {
            const double tones = 0.3 * std::sin (twoPi * 80.0 * t + ch)
                                 + 0.3 * std::sin (twoPi * 600.0 * t)
                                 + 0.3 * std::sin (twoPi * 5000.0 * t + 2 * ch);
            const double noise = random.bipolar() * 0.02;
            buffer.setSample (ch, i, static_cast<float> ((tones + noise) * gain));
        }
    }

    return buffer;
}
} // namespace testsignal
