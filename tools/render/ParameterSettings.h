#pragma once

#include "PluginProcessor.h"

// The settings side of the render tool: loading and saving state blocks,
// --param settings by parameter name, and the --list table. Each function
// returns an empty string on success, or the message to print.
namespace ParameterSettings
{
// Loads a saved settings block into a processor on which no parameter has
// been set yet. Fails when the file cannot be read or holds no settings the
// processor takes.
juce::String loadState (OmbrivoxAudioProcessor& processor, const juce::File& file);

// Writes the processor's settings block, replacing an existing file only
// once the new one is complete.
juce::String saveState (OmbrivoxAudioProcessor& processor, const juce::File& file);

// "Name=value": the name as the host sees it, the value a number from 0 to 1.
juce::String applySetting (OmbrivoxAudioProcessor& processor, const juce::String& setting);

// One line per parameter: index, name, value and the text a host shows.
juce::String listParameters (OmbrivoxAudioProcessor& processor);
} // namespace ParameterSettings
