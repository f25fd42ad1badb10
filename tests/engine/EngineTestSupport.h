#pragma once

#include "PluginProcessor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

namespace enginetest
{
using Channels = std::vector<std::vector<float>>;

// The legacy parameter calls are deprecated in JUCE 7, but they are exactly
// what the hosts' adapters call.
inline void setParam (juce::AudioProcessor& p, int index, float value)
{
    JUCE_BEGIN_IGNORE_WARNINGS_GCC_LIKE ("-Wdeprecated-declarations")
    p.setParameter (index, value);
    JUCE_END_IGNORE_WARNINGS_GCC_LIKE
}

inline float getParam (juce::AudioProcessor& p, int index)
{
    JUCE_BEGIN_IGNORE_WARNINGS_GCC_LIKE ("-Wdeprecated-declarations")
    return p.getParameter (index);
    JUCE_END_IGNORE_WARNINGS_GCC_LIKE
}

// What an adapter does before the first block: channel counts and rate on the
// base, then prepareToPlay.
inline void prepare (juce::AudioProcessor& p, int channels, double rate, int blockSize)
{
    p.setPlayConfigDetails (channels, channels, rate, blockSize);
    p.prepareToPlay (rate, blockSize);
    EXPECT_EQ (p.getTotalNumInputChannels(), channels);
    EXPECT_EQ (p.getTotalNumOutputChannels(), channels);
}

// Deterministic test material: a small linear congruential generator, so the
// signals never depend on a library's random engine.
struct Noise
{
    uint32_t state;
    explicit Noise (uint32_t seed) : state (seed) {}
    float next()
    {
        state = state * 1664525u + 1013904223u;
        return (float) ((double) (state >> 8) / 8388608.0 - 1.0);
    }
};

// Loud and quiet stretches of noise and tones, so the detectors move, the
// reductions rise and fall and every band is busy.
inline Channels programme (int channels, int numSamples, double rate, uint32_t seed = 1)
{
    Channels out ((size_t) channels, std::vector<float> ((size_t) numSamples));
    for (int ch = 0; ch < channels; ++ch)
    {
        Noise noise (seed + 7u * (uint32_t) ch);
        for (int i = 0; i < numSamples; ++i)
        {
            const double t = i / rate;
            const int stretch = (i / 3000 + ch) % 4;
            const double amp = stretch == 0 ? 0.9 : stretch == 1 ? 0.02 : stretch == 2 ? 0.4 : 0.0;
            const double tone = 0.5 * std::sin (2.0 * 3.141592653589793 * (80.0 + 40.0 * ch) * t)
                                + 0.3 * std::sin (2.0 * 3.141592653589793 * 5000.0 * t);
            out[(size_t) ch][(size_t) i] = (float) (amp * (0.6 * noise.next() + tone));
        }
    }
    return out;
}

// Runs `input` through the processor in blocks of the given sizes (cycled),
// returning the output and, if asked, the number of metering records.
inline Channels runInBlocks (juce::AudioProcessor& p, const Channels& input, const std::vector<int>& sizes, int bufferChannels = -1)
{
    const int channels = bufferChannels < 0 ? (int) input.size() : bufferChannels;
    const int total = (int) input[0].size();
    Channels out ((size_t) channels, std::vector<float> ((size_t) total, 0.0f));
    juce::MidiBuffer midi;

    int pos = 0;
    for (size_t k = 0; pos < total; ++k)
    {
        const int len = std::min (sizes[k % sizes.size()], total - pos);
        juce::AudioBuffer<float> buffer (channels, len);
        for (int ch = 0; ch < channels; ++ch)
            for (int i = 0; i < len; ++i)
                buffer.setSample (ch, i, ch < (int) input.size() ? input[(size_t) ch][(size_t) (pos + i)] : 0.0f);
        p.processBlock (buffer, midi);
        for (int ch = 0; ch < channels; ++ch)
            for (int i = 0; i < len; ++i)
                out[(size_t) ch][(size_t) (pos + i)] = buffer.getSample (ch, i);
        pos += len;
    }
    return out;
}

// Amplitude of the tone at `frequency` in x[from..to), by a least-squares fit
// of a cosine and a sine.
inline double toneAmplitude (const std::vector<float>& x, double frequency, double rate, int from, int to)
{
    double cc = 0, ss = 0, cs = 0, xc = 0, xs = 0;
    for (int i = from; i < to; ++i)
    {
        const double w = 2.0 * 3.141592653589793 * frequency * i / rate;
        const double c = std::cos (w), s = std::sin (w);
        cc += c * c;
        ss += s * s;
        cs += c * s;
        xc += x[(size_t) i] * c;
        xs += x[(size_t) i] * s;
    }
    const double det = cc * ss - cs * cs;
    const double a = (xc * ss - xs * cs) / det;
    const double b = (xs * cc - xc * cs) / det;
    return std::sqrt (a * a + b * b);
}

inline std::vector<float> tone (double frequency, double amplitude, double rate, int numSamples)
{
    std::vector<float> x ((size_t) numSamples);
    for (int i = 0; i < numSamples; ++i)
        x[(size_t) i] = (float) (amplitude * std::sin (2.0 * 3.141592653589793 * frequency * i / rate));
    return x;
}

inline double toDecibels (double gain) { return 20.0 * std::log10 (gain); }

// Bitwise equality of two sample streams, reporting the first difference.
inline ::testing::AssertionResult identical (const Channels& a, const Channels& b)
{
    if (a.size() != b.size())
        return ::testing::AssertionFailure() << "channel counts " << a.size() << " and " << b.size();
    for (size_t ch = 0; ch < a.size(); ++ch)
    {
        if (a[ch].size() != b[ch].size())
            return ::testing::AssertionFailure() << "lengths differ in channel " << ch;
        for (size_t i = 0; i < a[ch].size(); ++i)
            if (std::memcmp (&a[ch][i], &b[ch][i], sizeof (float)) != 0)
                return ::testing::AssertionFailure() << "channel " << ch << " sample " << i << ": " << a[ch][i] << " vs " << b[ch][i];
    }
    return ::testing::AssertionSuccess();
}
} // namespace enginetest
