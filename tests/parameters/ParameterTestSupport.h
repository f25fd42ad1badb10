#pragma once

#include "PluginProcessor.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <cstring>
#include <string>

// Small helpers the parameter, state and read-API tests share.
namespace ParameterTestSupport
{
// The legacy parameter operations are deprecated in JUCE 7 but are how this
// processor talks to hosts, so the tests call them through the base class as
// the host wrappers do.
JUCE_BEGIN_IGNORE_WARNINGS_GCC_LIKE ("-Wdeprecated-declarations")
inline float get (juce::AudioProcessor& p, int index) { return p.getParameter (index); }
inline void set (juce::AudioProcessor& p, int index, float value) { p.setParameter (index, value); }
inline juce::String name (juce::AudioProcessor& p, int index) { return p.getParameterName (index); }
inline juce::String text (juce::AudioProcessor& p, int index) { return p.getParameterText (index); }
inline int count (juce::AudioProcessor& p) { return p.getNumParameters(); }
inline void setNotifyingHost (juce::AudioProcessor& p, int index, float value) { p.setParameterNotifyingHost (index, value); }
JUCE_END_IGNORE_WARNINGS_GCC_LIKE

inline std::uint32_t bitsOf (float value)
{
    std::uint32_t bits;
    std::memcpy (&bits, &value, sizeof (bits));
    return bits;
}

// A state block around any text: magic, the given length field, the text
// bytes and the two trailing zero bytes a saved state ends with.
inline juce::MemoryBlock stateBlock (const std::string& text, juce::int64 lengthField)
{
    juce::MemoryBlock block;
    const juce::uint8 header[8] = { 0x56, 0x43, 0x32, 0x21,
                                    static_cast<juce::uint8> (lengthField),
                                    static_cast<juce::uint8> (lengthField >> 8),
                                    static_cast<juce::uint8> (lengthField >> 16),
                                    static_cast<juce::uint8> (lengthField >> 24) };
    block.append (header, sizeof (header));
    block.append (text.data(), text.size());
    const juce::uint8 tail[2] = { 0, 0 };
    block.append (tail, sizeof (tail));
    return block;
}

inline juce::MemoryBlock stateBlock (const std::string& text)
{
    return stateBlock (text, static_cast<juce::int64> (text.size()));
}

inline void restore (juce::AudioProcessor& p, const juce::MemoryBlock& block)
{
    p.setStateInformation (block.getData(), static_cast<int> (block.getSize()));
}

inline juce::MemoryBlock save (juce::AudioProcessor& p)
{
    juce::MemoryBlock block;
    p.getStateInformation (block);
    return block;
}

// Prepares a processor the way a host's adapter does: play configuration,
// then prepareToPlay.
inline void prepare (OmbrivoxAudioProcessor& p, int channels, double sampleRate, int blockSize)
{
    p.setPlayConfigDetails (channels, channels, sampleRate, blockSize);
    p.prepareToPlay (sampleRate, blockSize);
}

// Runs one block as a host's adapter does, holding the callback lock.
inline void processLocked (OmbrivoxAudioProcessor& p, juce::AudioBuffer<float>& buffer)
{
    juce::MidiBuffer midi;
    const juce::ScopedLock sl (p.getCallbackLock());
    p.processBlock (buffer, midi);
}

// Loud deterministic noise, so that the compressors work.
inline void fillNoise (juce::AudioBuffer<float>& buffer, juce::Random& random, float amplitude = 0.8f)
{
    for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
        for (int i = 0; i < buffer.getNumSamples(); ++i)
            buffer.setSample (ch, i, (random.nextFloat() * 2.0f - 1.0f) * amplitude);
}
// One tone in each band (bass, mid, treble) over a little noise, loud enough
// that every band compresses, for loudSamples; then quiet for quietSamples, long
// enough for the compressors to recover; then loud again for loudAgainSamples.
inline juce::AudioBuffer<float> bandTones (int numChannels, double sampleRate,
                                           int loudSamples, int quietSamples, int loudAgainSamples)
{
    const int numSamples = loudSamples + quietSamples + loudAgainSamples;
    juce::AudioBuffer<float> buffer (numChannels, numSamples);
    juce::Random random (5);
    const double twoPi = juce::MathConstants<double>::twoPi;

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
            const double noise = (random.nextDouble() * 2.0 - 1.0) * 0.02;
            buffer.setSample (ch, i, static_cast<float> ((tones + noise) * gain));
        }
    }

    return buffer;
}
} // namespace ParameterTestSupport
