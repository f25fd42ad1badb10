#pragma once

#include <cmath>
#include <cstdint>
#include <vector>

// Deterministic programme material for the equality and benchmark runs: a
// sequence of segments of noise bursts, sines, sweeps, silence, near-silence
// and full-scale clipped material, different on each channel.
namespace testsignal
{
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

// peak: the largest amplitude of the louder segments (1 is full scale).
inline std::vector<std::vector<float>> programme (int channels, double sampleRate, double seconds, std::uint64_t seed, float peak = 1.0f)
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
} // namespace testsignal
