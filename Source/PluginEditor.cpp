#include "PluginProcessor.h"

// The editor arrives with the panel; until then the processor offers none.
bool OmbrivoxAudioProcessor::hasEditor() const { return false; }
juce::AudioProcessorEditor* OmbrivoxAudioProcessor::createEditor() { return nullptr; }
