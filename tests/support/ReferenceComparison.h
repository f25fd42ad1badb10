#pragma once

#include "ParameterAccess.h"
#include "PluginProcessor.h"
#include "ReferenceEngine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

// Runs the processor and the plain reference engine side by side, block by
// block, and requires every output sample and every metering record to be the
// same float, bit for bit. One case of a table describes the settings, the
// host's block sizes and what changes while audio runs.
namespace reference
{
using Channels = std::vector<std::vector<float>>;

// Changes a host makes between blocks, before the first block that starts at
// or after atSample.
struct Automation
{
    long atSample;
    parameters::Settings settings;
    int toggleSolo = -1; // >= 0: flip this band's solo key
};

struct Case
{
    std::string name;
    double sampleRate = 44100.0;
    int channels = 2;
    int preparedBlock = 512;
    parameters::Settings settings;
    std::vector<int> soloBands;
    std::vector<int> blockSizes { 512 }; // the host's block sizes, cycled
    std::vector<Automation> automation;  // in time order
    int bufferChannels = 0;              // the host's buffers; 0: as many as prepared
    bool flushDenormals = false;         // both under the FTZ/DAZ mode hosts and wrappers set
};

inline bool sameBits (float a, float b) { return std::memcmp (&a, &b, sizeof (float)) == 0; }

inline void expectSameRecord (const DisplayData& got, const ref::Record& expected, long block)
{
    for (int b = 0; b < 3; ++b)
    {
        ASSERT_TRUE (sameBits (got.inLevel[b], expected.in[b])) << "block " << block << " band " << b << " inLevel " << got.inLevel[b] << " vs " << expected.in[b];
        ASSERT_TRUE (sameBits (got.outLevel[b], expected.out[b])) << "block " << block << " band " << b << " outLevel " << got.outLevel[b] << " vs " << expected.out[b];
        ASSERT_TRUE (sameBits (got.gainLevel[b], expected.gain[b])) << "block " << block << " band " << b << " gainLevel " << got.gainLevel[b] << " vs " << expected.gain[b];
    }
}

// The processor takes each setting by the name it reports to hosts, the
// reference by its own list of names: a misnamed parameter cannot pass.
inline void apply (OmbrivoxAudioProcessor& processor, ref::Processor& engine, const parameters::Settings& settings)
{
    for (const auto& s : settings)
    {
        parameters::set (processor, s.name, s.value);
        ASSERT_GE (ref::parameterIndex (s.name), 0) << s.name;
        engine.setParameter (s.name, s.value);
    }
}

// Compares the two for the whole input (one vector per buffer channel); the
// processor's output lands in *output if given.
inline void compareWithReference (const Case& c, const Channels& input, Channels* output = nullptr)
{
    SCOPED_TRACE (c.name);
    std::optional<juce::ScopedNoDenormals> noDenormals;
    if (c.flushDenormals)
        noDenormals.emplace();

    OmbrivoxAudioProcessor processor;
    ref::Processor engine;

    apply (processor, engine, c.settings);
    if (::testing::Test::HasFatalFailure())
        return;
    bool solo[3] = { false, false, false };
    for (int band : c.soloBands)
    {
        solo[band] = true;
        processor.setSolo (band, true);
        engine.setSolo (band, true);
    }

    processor.setPlayConfigDetails (c.channels, c.channels, c.sampleRate, c.preparedBlock);
    processor.prepareToPlay (c.sampleRate, c.preparedBlock);
    engine.prepare (c.sampleRate, c.channels);
    ASSERT_EQ (processor.getNumPreparedChannels(), c.channels);

    const int bufferChannels = c.bufferChannels > 0 ? c.bufferChannels : c.channels;
    ASSERT_EQ ((int) input.size(), bufferChannels);
    const auto total = (long) input[0].size();
    const int largest = *std::max_element (c.blockSizes.begin(), c.blockSizes.end());

    if (output != nullptr)
        output->assign ((size_t) bufferChannels, std::vector<float> ((size_t) total));

    juce::AudioBuffer<float> buffer (bufferChannels, std::max (largest, 1));
    Channels engineStore ((size_t) bufferChannels, std::vector<float> ((size_t) std::max (largest, 1)));
    std::vector<float*> engineChannels;
    for (auto& v : engineStore)
        engineChannels.push_back (v.data());

    juce::MidiBuffer midi;
    size_t nextAutomation = 0;
    processor.getNewDataCount (true);

    long pos = 0;
    for (long block = 0; pos < total; ++block)
    {
        while (nextAutomation < c.automation.size() && c.automation[nextAutomation].atSample <= pos)
        {
            const auto& a = c.automation[nextAutomation++];
            apply (processor, engine, a.settings);
            if (a.toggleSolo >= 0)
            {
                solo[a.toggleSolo] = ! solo[a.toggleSolo];
                processor.setSolo (a.toggleSolo, solo[a.toggleSolo]);
                engine.setSolo (a.toggleSolo, solo[a.toggleSolo]);
            }
        }

        const int n = (int) std::min<long> (total - pos, c.blockSizes[(size_t) block % c.blockSizes.size()]);
        buffer.setSize (bufferChannels, n, false, false, true);
        for (int ch = 0; ch < bufferChannels; ++ch)
        {
            const float* src = input[(size_t) ch].data() + pos;
            std::memcpy (buffer.getWritePointer (ch), src, sizeof (float) * (size_t) n);
            std::memcpy (engineChannels[(size_t) ch], src, sizeof (float) * (size_t) n);
        }

        processor.processBlock (buffer, midi);
        bool hasRecord = false;
        const auto record = engine.processBlock (engineChannels.data(), bufferChannels, n, hasRecord);

        for (int ch = 0; ch < bufferChannels; ++ch)
            for (int i = 0; i < n; ++i)
            {
                const float got = buffer.getSample (ch, i);
                const float expected = engineChannels[(size_t) ch][i];
                ASSERT_TRUE (sameBits (got, expected)) << "block " << block << " (" << n << " samples at " << pos
                                                       << "), channel " << ch << ", sample " << i << ": " << got << " vs " << expected;
                if (output != nullptr)
                    (*output)[(size_t) ch][(size_t) (pos + i)] = got;
            }

        ASSERT_EQ (processor.getNewDataCount (true), hasRecord ? 1 : 0) << "block " << block;
        if (hasRecord)
            expectSameRecord (processor.getDisplayData (OmbrivoxAudioProcessor::ringSize - 1), record, block);
        if (::testing::Test::HasFatalFailure())
            return;

        pos += n;
    }
}
} // namespace reference
