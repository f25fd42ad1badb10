#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The panel's small slide switch: a toggle button whose picture is one of two
// embedded 32 x 32 images, chosen by the toggle state alone.
class KTBMicroSwitch : public juce::Button
{
public:
    KTBMicroSwitch();
    ~KTBMicroSwitch() override;

    void paintButton (juce::Graphics& g, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

    static const char* miscoswitchOff_png;
    static const int miscoswitchOff_pngSize;
    static const char* miscoswitchOn_png;
    static const int miscoswitchOn_pngSize;

private:
    juce::Image offImage;
    juce::Image onImage;
};
