#include "ScreenText.h"

namespace
{
float rightEdge (juce::GlyphArrangement& line, int numGlyphs)
{
    return numGlyphs > 0 ? line.getGlyph (numGlyphs - 1).getRight() : 0.0f;
}

// Keeps the characters that end inside the width, and with an ellipsis only as
// many of them as leave room for three dots after them.
void cutToWidth (juce::GlyphArrangement& line, const juce::Font& font, float width, bool useEllipsis)
{
    const int numGlyphs = line.getNumGlyphs();

    if (rightEdge (line, numGlyphs) <= width)
        return;

    int kept = 0;
    while (kept < numGlyphs && line.getGlyph (kept).getRight() <= width)
        ++kept;

    if (! useEllipsis)
    {
        line.removeRangeOfGlyphs (kept, -1);
        return;
    }

    juce::GlyphArrangement dots;
    dots.addLineOfText (font, "...", 0.0f, 0.0f);
    const float dotsWidth = rightEdge (dots, dots.getNumGlyphs());

    while (kept > 0 && rightEdge (line, kept) + dotsWidth > width)
        --kept;

    const float dotsStart = rightEdge (line, kept);
    line.removeRangeOfGlyphs (kept, -1);
    line.addLineOfText (font, "...", dotsStart, 0.0f);
}
} // namespace

juce::GlyphArrangement ScreenText::layOut (const juce::Font& font, const juce::String& text,
                                           juce::Rectangle<float> box, juce::Justification justification,
                                           bool useEllipsis)
{
    juce::GlyphArrangement line;

    if (text.isEmpty())
        return line;

    // Laid out from the origin on its baseline, so the line spans x 0 to its
    // width and y -ascent to +descent.
    line.addLineOfText (font, text, 0.0f, 0.0f);
    cutToWidth (line, font, box.getWidth(), useEllipsis);

    const float lineWidth = rightEdge (line, line.getNumGlyphs());

    float dx = box.getX();
    if (justification.testFlags (juce::Justification::horizontallyCentred))
        dx += (box.getWidth() - lineWidth) * 0.5f;
    else if (justification.testFlags (juce::Justification::right))
        dx += box.getWidth() - lineWidth;

    float lineTop = box.getY();
    if (justification.testFlags (juce::Justification::bottom))
        lineTop = box.getBottom() - font.getHeight();
    else if (! justification.testFlags (juce::Justification::top))
        lineTop += (box.getHeight() - font.getHeight()) * 0.5f;

    line.moveRangeOfGlyphs (0, -1, dx, lineTop + font.getAscent());
    return line;
}

void ScreenText::draw (juce::Graphics& g, const juce::String& text, juce::Rectangle<float> box,
                       juce::Justification justification, bool useEllipsis)
{
    layOut (g.getCurrentFont(), text, box, justification, useEllipsis).draw (g);
}
