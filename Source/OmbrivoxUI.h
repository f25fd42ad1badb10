#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class OmbrivoxAudioProcessor;
class KTBMicroSwitch;
class KTBScreen;
class KTBSlider;

namespace PanelLayoutTable
{
struct Row;
enum class Overlay;
}

// The editor's whole panel: the faceplate with 23 knobs, the display screen,
// the drive lamp, the bypass and solo keys, the soft-knee and tape switches and
// the version label.
//
// The panel never listens to the processor. Every 50 ms while it is visible it
// reads all parameters and solo flags into its controls without notification,
// so host automation and restored states show up through that poll alone. What
// the user does goes back as host-visible parameter changes inside a gesture,
// except the solo keys, which are not parameters and set the flags directly.
//
// The children are owned through raw pointers because their creation order is
// their stacking order and their deletion order; the destructor deletes them
// in that same order. Where each sits and what it serves comes from the panel
// layout table, whose rows follow the same order.
class OmbrivoxUI : public juce::Component,
                   public juce::MultiTimer,
                   public juce::Slider::Listener,
                   public juce::Button::Listener
{
public:
    explicit OmbrivoxUI (OmbrivoxAudioProcessor* processor);
    ~OmbrivoxUI() override;

    void visibilityChanged() override;
    void paint (juce::Graphics& g) override;
    void resized() override;
    void timerCallback (int timerID) override;
    void sliderDragStarted (juce::Slider* slider) override;
    void sliderDragEnded (juce::Slider* slider) override;
    void sliderValueChanged (juce::Slider* slider) override;
    void buttonClicked (juce::Button* button) override;

    // Shows the processor's parameters and solo flags on the controls,
    // sending nothing back.
    void updateUI();

    static constexpr int pollTimer = 0;
    static constexpr int pollIntervalMs = 50;

    static const char* _2_tubeOn_png;
    static const int _2_tubeOn_pngSize;
    static const char* _2_bypassOn_png;
    static const int _2_bypassOn_pngSize;
    static const char* _2_trebSoloOn_png;
    static const int _2_trebSoloOn_pngSize;
    static const char* _2_midSoloOn_png;
    static const int _2_midSoloOn_pngSize;
    static const char* _2_bassSoloOn_png;
    static const int _2_bassSoloOn_pngSize;
    static const char* _2_backgroundOff_png;
    static const int _2_backgroundOff_pngSize;

private:
    // Calls visit (child, row) for each child member in declaration order,
    // with the layout row of the same position.
    template <typename Visit>
    void forEachChild (Visit&& visit);

    // The settings each kind of child takes right after it is added.
    void configure (KTBSlider& knob, const PanelLayoutTable::Row& row);
    void configure (KTBScreen& display, const PanelLayoutTable::Row& row);
    void configure (juce::ImageButton& button, const PanelLayoutTable::Row& row);
    void configure (KTBMicroSwitch& toggle, const PanelLayoutTable::Row& row);
    void configure (juce::Label& label, const PanelLayoutTable::Row& row);

    // The lit image an image button draws, from the embedded PNGs.
    static juce::Image overlayImage (PanelLayoutTable::Overlay overlay);

    // The parameter a knob serves, or -1 for anything that is not a knob here.
    int parameterOf (const juce::Slider* slider);

    // The knob that serves a parameter, or nullptr.
    KTBSlider* knobFor (int parameter);

    OmbrivoxAudioProcessor* processor = nullptr;

    KTBSlider* treblePreKnob = nullptr;
    KTBSlider* trebleAttackKnob = nullptr;
    KTBSlider* trebleReleaseKnob = nullptr;
    KTBSlider* trebleThresholdKnob = nullptr;
    KTBSlider* trebleRatioKnob = nullptr;
    KTBSlider* treblePostKnob = nullptr;
    KTBSlider* highFrequencyKnob = nullptr;
    KTBSlider* lowFrequencyKnob = nullptr;
    KTBSlider* midPreKnob = nullptr;
    KTBSlider* midAttackKnob = nullptr;
    KTBSlider* midReleaseKnob = nullptr;
    KTBSlider* midThresholdKnob = nullptr;
    KTBSlider* midRatioKnob = nullptr;
    KTBSlider* midPostKnob = nullptr;
    KTBSlider* bassPreKnob = nullptr;
    KTBSlider* bassAttackKnob = nullptr;
    KTBSlider* bassReleaseKnob = nullptr;
    KTBSlider* bassThresholdKnob = nullptr;
    KTBSlider* bassRatioKnob = nullptr;
    KTBSlider* bassPostKnob = nullptr;
    KTBSlider* driveKnob = nullptr;
    KTBSlider* shapeKnob = nullptr;
    KTBScreen* screen = nullptr;
    juce::ImageButton* tubeButton = nullptr;
    juce::ImageButton* bypassButton = nullptr;
    KTBMicroSwitch* softKneeSwitch = nullptr;
    KTBMicroSwitch* tapeSwitch = nullptr;
    juce::Label* versionLabel = nullptr;
    KTBSlider* masterKnob = nullptr;
    juce::ImageButton* trebleSoloButton = nullptr;
    juce::ImageButton* midSoloButton = nullptr;
    juce::ImageButton* bassSoloButton = nullptr;

    juce::Image backgroundImage;
};
