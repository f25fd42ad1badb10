#pragma once

#include "HeadlessDesktop.h"
#include "HostRecorder.h"
#include "OmbrivoxUI.h"
#include "PluginProcessor.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

// The panel's children, back to front: the order they are created in, and so
// the order in which a click finds them where they overlap.
enum PanelChild
{
    treblePreKnob,
    trebleAttackKnob,
    trebleReleaseKnob,
    trebleThresholdKnob,
    trebleRatioKnob,
    treblePostKnob,
    highFrequencyKnob,
    lowFrequencyKnob,
    midPreKnob,
    midAttackKnob,
    midReleaseKnob,
    midThresholdKnob,
    midRatioKnob,
    midPostKnob,
    bassPreKnob,
    bassAttackKnob,
    bassReleaseKnob,
    bassThresholdKnob,
    bassRatioKnob,
    bassPostKnob,
    driveKnob,
    shapeKnob,
    screen,
    tubeButton,
    bypassButton,
    softKneeSwitch,
    tapeSwitch,
    versionLabel,
    masterKnob,
    trebleSoloButton,
    midSoloButton,
    bassSoloButton,
    numPanelChildren
};

// Where each child sits, and for the knobs the parameter it serves and the
// value a double-click returns it to (-1 where there is none).
struct PanelPlace
{
    PanelChild child;
    const char* name;
    juce::Rectangle<int> bounds;
    int parameter;
    double resetValue;
};

extern const PanelPlace panelLayout[numPanelChildren];

bool isKnob (PanelChild child);

// A real processor with its editor in a window, the host's view of it, and a
// mouse. Nothing runs the message loop unless a test asks for it, so the poll
// happens only where a test calls poll() or waits for the timer.
class PanelTest : public ::testing::Test
{
protected:
    PanelTest();
    ~PanelTest() override;

    juce::Component& child (PanelChild which) const;
    juce::Slider& knob (PanelChild which) const;
    juce::Button& button (PanelChild which) const;
    juce::Point<float> centreOf (PanelChild which) const;

    // What the host does to a parameter: set it through the processor.
    void automate (int parameter, float value);
    float parameterValue (int parameter);

    void poll() { panel->updateUI(); }

    // Runs the message loop until the condition holds or the time is up.
    bool runMessageLoopUntil (const std::function<bool()>& condition, int timeoutMs = 2000);

    OmbrivoxAudioProcessor processor;
    HostRecorder host { processor };
    std::unique_ptr<juce::AudioProcessorEditor> editor;
    OmbrivoxUI* panel = nullptr;
    std::unique_ptr<HeadlessWindow> window;
    std::unique_ptr<SyntheticMouse> mouse;
};
