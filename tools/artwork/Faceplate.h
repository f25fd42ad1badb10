#pragma once

#include "Lettering.h"

// The 1214 x 334 faceplate: the rack unit's brushed metal with every label
// printed on it. Rendered unlit for the panel's background and lit (valve
// glowing, bypass lever up with its LED on, solo keys lit) for the overlays;
// both renderings share every random number, so they differ only where a
// lamp or key changes.
namespace Faceplate
{
juce::Image render (bool lit, const Lettering& lettering);
}
