#pragma once

#include <juce_graphics/juce_graphics.h>

// How the display screen places its texts: one line in the given font; a text
// wider than its box is cut after the last character that fits, and with an
// ellipsis the last characters that fit make room for three dots; the line is
// as high as the font and sits in the box by the justification (left, right
// or centred; top, bottom or centred). Nothing is clipped to the box.
//
// Graphics::drawText comes close but counts a glyph as fitting with a pixel to
// spare, drops the ellipsis for short texts and narrow boxes, may draw fewer
// than three dots, and skips a box that misses the clip region altogether,
// which would lose the part of a line that reaches outside its box.
namespace ScreenText
{
// The glyphs of the line, already placed in the box.
juce::GlyphArrangement layOut (const juce::Font& font, const juce::String& text,
                               juce::Rectangle<float> box, juce::Justification justification,
                               bool useEllipsis);

// Draws the line in the graphics context's current font and colour.
void draw (juce::Graphics& g, const juce::String& text, juce::Rectangle<float> box,
           juce::Justification justification, bool useEllipsis);
}
