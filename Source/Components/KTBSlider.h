#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The panel's rotary knob. It keeps all of juce::Slider's behaviour and draws
// itself from two embedded images only: the knob body, stretched to the
// bounds, and the pointer, turned about the centre by the value.
class KTBSlider : public juce::Slider
{
public:
    KTBSlider();
    ~KTBSlider() override;

    void paint (juce::Graphics& g) override;

    static const char* fond_png;
    static const int fond_pngSize;
    static const char* marque_png;
    static const int marque_pngSize;

private:
    juce::Image marker;
    float value;
    juce::Image background;
};
