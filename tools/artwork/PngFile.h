#pragma once

#include <juce_graphics/juce_graphics.h>

// Writes the artwork as the plug-in expects it: 8-bit RGBA (colour type 6),
// not interlaced, also for the opaque pictures. JUCE's PNG writer picks RGB
// for images without an alpha channel, so everything goes out as ARGB and the
// header is checked before the file is written.
namespace PngFile
{
bool isEightBitRgbaNotInterlaced (const void* data, size_t size);

// Returns an error text, empty on success.
juce::String write (const juce::Image& image, const juce::File& file);
}
