#pragma once

#include "ParameterAccess.h"
#include "PluginProcessor.h"
#include "TestSignal.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <cstring>
#include <string>

// Small helpers the parameter, state and read-API tests share.
namespace ParameterTestSupport
{
// The host's view of the parameters and the test signals come from the
// shared support.
using parameters::count;
using parameters::get;
using parameters::name;
using parameters::set;
using parameters::setNotifyingHost;
using parameters::text;
using testsignal::bandTones;
using testsignal::fillNoise;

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

} // namespace ParameterTestSupport
