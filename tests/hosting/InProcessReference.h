#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <utility>
#include <vector>

// What the processor gives in-process, for the built binaries to match. The
// host program links a host build of JUCE and so cannot also link the
// processor; the plug-in's own renderer (ombrivox-render) runs it instead,
// with the same settings. Each call fails the calling test if the renderer
// does.
namespace InProcessReference
{
// Pairs of parameter index and normalised value, set in this order.
using Settings = std::vector<std::pair<int, float>>;

// The signal (channel after channel) processed in blocks of blockSize at the
// given rate by a fresh processor with the settings, in the same layout.
std::vector<std::vector<float>> render (const Settings& settings, const std::vector<std::vector<float>>& signal,
                                        double sampleRate, int blockSize);

// The saved state block of a fresh processor after the settings.
juce::MemoryBlock state (const Settings& settings);

struct ParameterText
{
    juce::String name;
    juce::String text;
};

// Every parameter's name and value text, in index order, with all of them
// set to value.
std::vector<ParameterText> textsAt (float value);
} // namespace InProcessReference
