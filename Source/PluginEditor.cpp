#include "PluginEditor.h"

#include "OmbrivoxUI.h"
#include "PanelLayoutTable.h"

// The processor creates its editor here rather than in PluginProcessor.cpp,
// so that no engine source depends on the editor's headers.
bool OmbrivoxAudioProcessor::hasEditor() const { return true; }

juce::AudioProcessorEditor* OmbrivoxAudioProcessor::createEditor()
{
    return new OmbrivoxAudioProcessorEditor (this);
}

OmbrivoxAudioProcessorEditor::OmbrivoxAudioProcessorEditor (OmbrivoxAudioProcessor* processorToEdit)
    : juce::AudioProcessorEditor (processorToEdit)
{
    setSize (PanelLayoutTable::panelWidth, PanelLayoutTable::panelHeight);

    // The panel sizes itself and stays at the origin whatever size the host
    // gives the window. Making it visible starts its poll.
    panel = new OmbrivoxUI (processorToEdit);
    addAndMakeVisible (panel);
}

OmbrivoxAudioProcessorEditor::~OmbrivoxAudioProcessorEditor()
{
    juce::deleteAndZero (panel);
}

void OmbrivoxAudioProcessorEditor::paint (juce::Graphics&)
{
    // The panel covers the whole window.
}
