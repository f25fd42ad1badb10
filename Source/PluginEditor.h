#pragma once

#include "PluginProcessor.h"

class OmbrivoxUI;

// The plug-in's window: a fixed 1214 x 334 frame whose only content is the
// panel. It has no layout of its own and handles no keys, so the host keeps
// its key presses.
class OmbrivoxAudioProcessorEditor : public juce::AudioProcessorEditor
{
public:
    explicit OmbrivoxAudioProcessorEditor (OmbrivoxAudioProcessor* processor);
    ~OmbrivoxAudioProcessorEditor() override;

    void paint (juce::Graphics& g) override;

private:
    OmbrivoxUI* panel = nullptr;
};
