#include "KTBMicroSwitch.h"

#include "KTBMicroSwitch_images.inc"

KTBMicroSwitch::KTBMicroSwitch()
    : juce::Button (juce::String())
{
    offImage = juce::ImageCache::getFromMemory (miscoswitchOff_png, miscoswitchOff_pngSize);
    onImage = juce::ImageCache::getFromMemory (miscoswitchOn_png, miscoswitchOn_pngSize);
    setSize (32, 32);
    setClickingTogglesState (true);
}

KTBMicroSwitch::~KTBMicroSwitch() = default;

void KTBMicroSwitch::paintButton (juce::Graphics& g, bool, bool)
{
    // Hover and press leave the picture alone: only the state shows.
    const juce::Image& image = getToggleState() ? onImage : offImage;

    // Full opacity for the image, as the current colour's alpha scales it.
    g.setColour (juce::Colours::black);

    // The pictures are made for 32 x 32 and are drawn 1:1 whatever the bounds.
    g.drawImage (image, 0, 0, 32, 32, 0, 0, image.getWidth(), image.getHeight(), false);
}
