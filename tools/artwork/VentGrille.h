#pragma once

#include <juce_graphics/juce_graphics.h>

// The slatted vent in front of the drive valve, between the band knobs and
// the display. Only the valve and the light it throws depend on whether it
// glows, and they are drawn only inside litArea (the drive lamp's bounds),
// so a lit and an unlit plate differ nowhere else. The light fades out before
// litArea's edges, so the lamp cut from the lit plate meets the unlit one
// around it without a seam.
namespace VentGrille
{
juce::Path opening();

void draw (juce::Graphics& g, bool lit, juce::Rectangle<float> litArea);
}
