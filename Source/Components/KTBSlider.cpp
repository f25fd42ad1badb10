#include "KTBSlider.h"

#include "KTBSlider_images.inc"

KTBSlider::KTBSlider()
    : juce::Slider (juce::String())
{
    background = juce::ImageCache::getFromMemory (fond_png, fond_pngSize);
    marker = juce::ImageCache::getFromMemory (marque_png, marque_pngSize);
    value = 0.0f;
    setSize (200, 200);
}

KTBSlider::~KTBSlider() = default;

void KTBSlider::paint (juce::Graphics& g)
{
    // Images draw with the current colour's opacity: opaque black makes them
    // draw at full strength.
    g.setColour (juce::Colours::black);

    const int width = proportionOfWidth (1.0f);
    const int height = proportionOfHeight (1.0f);
    g.drawImage (background, 0, 0, width, height,
                 0, 0, background.getWidth(), background.getHeight(), false);

    value = (float) getValue();

    g.saveState();

    // 270 degrees of travel, symmetric about straight up: the pointer steps
    // 27 degrees from one tick of the body to the next per 0.1 of value.
    // The float and double steps are kept as they are so every knob turns to
    // exactly the same pixel.
    const float turns = (value - 0.5f) * 6.0f;
    const auto angle = (float) ((double) turns * juce::MathConstants<double>::pi / 4.0);

    // Integer halves: a 67-pixel knob turns about 33, like the 66-pixel one.
    const auto pivotX = (float) (getWidth() / 2);
    const auto pivotY = (float) (getHeight() / 2);
    g.addTransform (juce::AffineTransform().rotated (angle, pivotX, pivotY));

    g.drawImageWithin (marker, 0, 0, width, height, juce::RectanglePlacement::centred, false);

    g.restoreState();
}
