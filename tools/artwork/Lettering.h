#pragma once

#include <juce_graphics/juce_graphics.h>

// Text for the artwork, as outlines from one named font file. Loading the face
// from a file of a Debian package (never from whatever fonts a machine has
// installed) and filling its outlines ourselves keeps every label the same
// on every machine, down to the pixel.
class Lettering
{
public:
    // DejaVu Sans from fonts-dejavu-core.
    static constexpr const char* fontFile = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

    Lettering();

    bool isValid() const { return typeface != nullptr; }

    // The outline of a line of text with its baseline at y = 0 and its ink
    // starting at x = 0, scaled so that a capital stands capHeight pixels tall.
    juce::Path outline (const juce::String& text, float capHeight) const;

    // The outline fitted into an ink box: capital height from capTop to
    // baseline, horizontally either centred on the box or, when fitWidth is
    // set, squeezed or stretched to fill it exactly.
    juce::Path fitted (const juce::String& text, juce::Rectangle<float> capBox, bool fitWidth) const;

    // Light lettering with a dark edge above and to the left, the look of
    // letters cut into the metal.
    static void engrave (juce::Graphics& g, const juce::Path& text, juce::Colour ink);

private:
    juce::Typeface::Ptr typeface;
    float capHeightAt100 = 0.0f;
};
