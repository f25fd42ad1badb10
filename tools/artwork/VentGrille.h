#pragma once

#include <juce_graphics/juce_graphics.h>

// The slatted vent in front of the drive valve, between the band knobs and
// the display. Only the valve and the light it throws depend on whether it
// glows, and they are drawn only inside litArea (the drive lamp's bounds),
// so a lit and an unlit plate differ nowhere else.
namespace VentGrille
{
    juce::Path opening();

    void draw (juce::Graphics& g, bool lit, juce::Rectangle<float> litArea);
}
