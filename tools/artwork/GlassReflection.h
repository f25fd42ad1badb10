#pragma once

#include <juce_graphics/juce_graphics.h>

// The 409 x 296 glass over the display: a faint reflection of a room with
// two large windows. At most 20 of 255 of any pixel of the screen is
// replaced, fading out towards the glass's rounded edges, and the outer
// 2 px change nothing.
namespace GlassReflection
{
constexpr int width = 409, height = 296;
constexpr int maxAlpha = 20;

juce::Image render();
}
