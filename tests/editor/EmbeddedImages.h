#pragma once

#include <juce_graphics/juce_graphics.h>

#include <vector>

// Every picture compiled into the plug-in, as its owning class publishes it,
// with the pixel size the editor lays it out by.
struct EmbeddedImage
{
    const char* name;
    const char* data;
    int size;
    int width, height;
    bool opaque;
};

const std::vector<EmbeddedImage>& embeddedImages();
const EmbeddedImage& embeddedImage (const juce::String& name);

// Decoded straight from the stream, bypassing the image cache.
juce::Image decode (const EmbeddedImage& image);
juce::Image decode (const juce::String& name);

inline int luminance (juce::Colour c) { return (c.getRed() * 3 + c.getGreen() * 6 + c.getBlue()) / 10; }
