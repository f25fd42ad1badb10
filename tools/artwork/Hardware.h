#pragma once

#include "Lettering.h"

// The small parts mounted on the faceplate, each drawn about its centre.
namespace Hardware
{
// A cross-head screw in its countersink; slotAngle turns the cross so the
// screws do not all look set by the same hand.
void screw (juce::Graphics& g, juce::Point<float> centre, float radius, float slotAngle);

// A square solo key with a white "S", dark red, or lit bright red.
void soloKey (juce::Graphics& g, juce::Point<float> centre, bool lit, const Lettering& lettering);

// The nut and collar of the bypass toggle, drawn the same in both states.
void toggleMount (juce::Graphics& g, juce::Point<float> pivot);

// The chrome bat-handle lever: up (lying away from the viewer) or down
// (towards the viewer, so it looks longer and its ball larger).
void toggleLever (juce::Graphics& g, juce::Point<float> pivot, bool up);

// A chrome bezel ring for the LED, the same in both states.
void ledBezel (juce::Graphics& g, juce::Point<float> centre);

// The LED lens, dark or lit red with its halo.
void ledLens (juce::Graphics& g, juce::Point<float> centre, bool lit);
}
