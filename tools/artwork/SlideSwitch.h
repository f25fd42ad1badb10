#pragma once

#include <juce_graphics/juce_graphics.h>

// The 32 x 32 pictures of the small slide switch, off (cap down) and on
// (cap up), drawn pixel by pixel: at this size every row is a detail.
namespace SlideSwitch
{
constexpr int size = 32;

juce::Image render (bool on);
}
