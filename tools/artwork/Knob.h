#pragma once

#include <juce_graphics/juce_graphics.h>

// The two 200 x 200 knob images, sharing one centre: the body (face, ticks
// and drop shadow) that the knob stretches to its bounds, and the pointer
// that it turns by its value.
namespace Knob
{
constexpr int size = 200;

juce::Image renderBody();
juce::Image renderPointer();
}
