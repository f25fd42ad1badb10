#pragma once

#include "ParameterAccess.h"
#include "PluginProcessor.h"
#include "TestSignal.h"

#include <gtest/gtest.h>

#include <cmath>
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

namespace enginetest
{
using Channels = testsignal::Channels;
using testsignal::loudAndQuiet;
using testsignal::tone;

// What an adapter does before the first block: channel counts and rate on the
// base, then prepareToPlay.
inline void prepare (juce::AudioProcessor& p, int channels, double rate, int blockSize)
{
    p.setPlayConfigDetails (channels, channels, rate, blockSize);
    p.prepareToPlay (rate, blockSize);
    EXPECT_EQ (p.getTotalNumInputChannels(), channels);
    EXPECT_EQ (p.getTotalNumOutputChannels(), channels);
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
